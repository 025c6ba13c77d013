#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "design/design_counts.h"
#include "design/design_file.h"
#include "design/filter_design.h"
#include "design/insertion_loss.h"

namespace korvane::design {

// The command that analyses the file written at outputPath as designed with counts and the walls'
// roughness ("korvane --extended NAME.iv"), for the report and the file's title line; with THIS_FILE.iv for a name too long for a title.
std::string AnalyseAsDesignedCommand(const DesignCounts& counts, double roughnessUm, const std::string& outputPath);

// What the report of `korvane design` states besides the outcome.
struct DesignReportContext {
  std::string guideName;       // as given (WR-90, or WIDTHxHEIGHT)
  std::string outputPath;      // the structure file written
  std::string analyseCommand;  // the command that analyses it as designed
  korvane::design::DesignCounts counts;
  const char* algorithm = "";
  double seconds = 0.0;  // the whole run
  DesignWalls walls;     // the walls the file describes
  std::optional<InsertionLossPrediction> loss;  // with lossy walls: the insertion loss they give
};

// Prints the report: requirements and counts, the prototype and inverter values, the iris widths
// and cavity lengths after synthesis and after optimisation, the worst in-band return loss and the
// band edges at the return-loss level of both, with lossy walls the predicted insertion loss at the
// band centre and its largest in the band, the analyses and the time.
void PrintDesignReport(std::ostream& out, const korvane::design::FilterRequirements& requirements,
                       const korvane::design::DesignOutcome& outcome, const DesignReportContext& context);

// The three title lines of a design's structure file.
void DesignTitles(const korvane::design::FilterRequirements& requirements, const DesignReportContext& context,
                  std::string (&titles)[3]);

// The structure file of a design: its title lines, the counts of context, the designed geometry and
// the sweep of the band widened by its width on each side.
std::string DesignStructureText(const FilterRequirements& requirements, const DesignReportContext& context,
                                const FilterGeometry& geometry);

}  // namespace korvane::design
