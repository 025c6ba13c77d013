#pragma once

#include <fstream>
#include <string>

#include "solver/complex_number.h"

// The S-parameter results file (*.spv): a five-line header, then one line per frequency point
// with four right-aligned 20-character fixed-point fields of 12 decimals.
struct ResultsFile {
  std::ofstream stream;
  std::string path;
  bool writeFailed = false;  // a write failed; reported once, when the file is closed
};

// Creates (or truncates) the file. Returns false after the message "Cannot create the results file".
bool CreateResultsFile(ResultsFile& file, const std::string& path);

// Writes the header with the interval count M.
void WriteResultsHeader(ResultsFile& file, int intervalCount);

// Writes the line of one frequency point: frequency (Hz), reported reflection R and transmission S.
void WriteResultsLine(ResultsFile& file, double frequency, Complex reflection, Complex transmission);

// Closes the file. Returns false after the message "Error writing the results file" when any
// write failed.
bool CloseResultsFile(ResultsFile& file);

// Formats the four fields of one data line, line break included (the bytes WriteResultsLine writes).
std::string FormatResultsLine(double frequency, Complex reflection, Complex transmission);
