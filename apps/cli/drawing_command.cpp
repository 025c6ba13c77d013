/*
 * Draws the milled outline of one structure file into a DXF file. The paths are checked first,
 * then the structure is read and checked as an analysis with the same cutter would check it, and
 * only then is the drawing formed. The drawing is complete in memory before the output is opened,
 * so a refused structure leaves no partial file.
 */
#include "cli/drawing_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "analysis/analysis_setup.h"
#include "base/file_identity.h"
#include "base/message_box.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "formats/milled_drawing.h"
#include "formats/output_file.h"
#include "model/milled_corners.h"
#include "model/structure.h"

namespace korvane::cli {

namespace {

constexpr const char* kUsagePrefix = "korvane drawing: ";

}  // namespace

int RunDrawingCommand(int argc, char** argv) {
  CLI::App app{
      "Writes the H-plane outline of a structure file's channel as it is milled to a DXF drawing (millimetres,\n"
      "x along the guide from the outer end of section 0): the walls and iris faces, every inside corner\n"
      "rounded by the cutter's radius as an arc, the port planes, and each section's dimensions and the\n"
      "cutter's radius as text.",
      "korvane drawing"};
  std::string in, out;
  double radius = 0.0;
  app.add_option("file", in, "Structure file to draw (FILE.iv)")->required();
  app.add_option("-o,--output", out, "Drawing to write (NAME.dxf)")->required();
  app.add_option("--corner-radius", radius, "The cutter's radius (mm, 0 to 50; default 0: sharp corners)")
      ->check(CLI::Range(0.0, 50.0))
      ->type_name("R");
  app.footer("Exit status: 0 written, 1 FILE refused (nothing is written), 2 usage error.");
  if (const int status = ParseCommandArguments(app, argc, argv, kUsagePrefix, "drawing"); status >= 0) return status;
  if (!CheckInputPaths({in}, kUsagePrefix, std::cerr) || !CheckOutputPaths({out}, kUsagePrefix, std::cerr)) {
    return kExitUsage;
  }
  // Writing the drawing would otherwise replace the structure file it was made from.
  if (korvane::SameFile(in, out)) {
    std::cerr << kUsagePrefix << "FILE and the drawing are the same file\n";
    return kExitUsage;
  }
  korvane::MessageBoxSink sink;
  korvane::StructureDescription structure;
  // The reader reports through the sink, so there is nothing more to print here; the status alone
  // is returned.
  if (!korvane::ReadStructureFile(in, structure, sink)) return kExitAnalysisFailed;
  // Checked as its analysis with this cutter checks it: a window too narrow or a cavity too short is refused.
  korvane::RunOptions run;
  // Both fields must be set before the check below, which judges the structure for the run they
  // describe. The same radius goes to the drawing, so the outline checked and the outline drawn
  // have the same corners.
  run.cornerRadiusMm = radius;
  run.extended = true;
  if (!korvane::CheckStructureForRun(structure, run, sink)) return kExitAnalysisFailed;
  std::string error;
  const std::optional<std::string> text = korvane::MilledDrawingText(structure, radius, error);
  if (!text) {
    // This step hands its reason back as text instead of using the sink, so it is printed here.
    std::cerr << "korvane: error: " << error << "\n";
    return kExitAnalysisFailed;
  }
  if (!korvane::WriteOutputFile(out, *text, "drawing", sink)) return kExitAnalysisFailed;
  return kExitSuccess;
}

}  // namespace korvane::cli
