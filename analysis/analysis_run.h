#pragma once

#include <string>

#include "platform/drawing_context.h"
#include "solver/capacities.h"

// Mode number of each mode position: 1, 3, 5, ... for a structure whose discontinuities are all
// centred, else 1, 2, 3, ...; kernelCount entries are used.
extern int ModeNumbers[kKernelCapacity];

// For each discontinuity: -1, or the earlier discontinuity whose static matrix it may take over.
extern int DuplicateOf[kDiscontinuityCapacity];

// Number of static matrices built by the last run (the others were taken over).
extern int StaticMatrixBuildCount;

// How far the last run got.
struct AnalysisReport {
  bool resultsFileCreated = false;  // the results file was created (false: an older file may be there)
};

// Analyses the structure file and writes the S-parameter results file, drawing the progress of
// the sweep on dc, placed from the window rectangle (left, top, right, bottom). Returns 1 when the
// sweep ran to its end, 0 when an error (reported in a message box) stopped the run.
int AnalyzeStructure(const std::string& structurePath, const std::string& resultsPath, DrawingContext& dc, int left,
                     int top, int right, int bottom, AnalysisReport* report = nullptr);
