#pragma once

#include <fstream>
#include <string>

#include "base/message_sink.h"
#include "base/replacement_file.h"
#include "solver/complex_number.h"

namespace korvane {

// The S-parameter results file (*.spv): a five-line header, then one line per frequency point
// with four right-aligned 20-character fixed-point fields of 12 decimals. It is written beside its path
// and replaces the file there only once complete (base/replacement_file.h).
struct ResultsFile {
  std::ofstream stream;  // writes the replacement's temporary
  std::string path;
  ReplacementFile replacement;
  bool writeFailed = false;  // a write failed; reported once, when the file is finished
};

// Creates the file's replacement. Returns false after reporting "Cannot create the results file" (or, for
// a read-only file at path, "Cannot replace the read-only results file") to sink.
bool CreateResultsFile(ResultsFile& file, const std::string& path, MessageSink& sink);

// Writes the header with the interval count M.
void WriteResultsHeader(ResultsFile& file, int intervalCount);

// Writes the line of one frequency point: frequency (Hz), reported reflection R and transmission S.
void WriteResultsLine(ResultsFile& file, double frequency, Complex reflection, Complex transmission);

// Closes the file and syncs it to the disk, complete but not yet in place at its path (it is read at
// file.replacement.temporaryPath()). Returns false after reporting "Error writing the results file" to
// sink when any write failed; the file is then discarded.
bool FinishResultsFile(ResultsFile& file, MessageSink& sink);

// Finishes the file and puts it in place of the file at its path. Returns false after reporting "Error
// writing the results file" to sink when anything failed; the file at the path is then unchanged.
bool CloseResultsFile(ResultsFile& file, MessageSink& sink);

// The header with the interval count M (the bytes WriteResultsHeader writes).
std::string FormatResultsHeader(int intervalCount);

// Formats the four fields of one data line, line break included (the bytes WriteResultsLine writes).
std::string FormatResultsLine(double frequency, Complex reflection, Complex transmission);

// Appends a frequency (Hz) in GHz as a results line writes it, without its padding (the
// frequency text of the 2-port files too).
void AppendResultsFrequency(std::string& text, double frequency);

// A value's magnitude in dB as the results file writes it: 20 log10 |value|, an exact zero taken as
// the smallest normal double so that no infinity arises.
double ResultsDecibels(Complex value);

}  // namespace korvane
