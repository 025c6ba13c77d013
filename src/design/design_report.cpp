/*
 * Presents a finished design: the printed report, the title lines of its structure file, the
 * command that analyses it again and the file's full text. DesignTitles is shared by the report
 * and the file, so both carry the same heading. The caller's context supplies the counts, walls,
 * analysis command and timing, while the synthesis and optimisation results come from the outcome.
 * Small helpers format numbers and pad columns, and the tables depend on their fixed widths to
 * line up.
 */
#include "design/design_report.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "design/chebyshev_prototype.h"
#include "design/design_counts.h"

namespace korvane::design {

namespace {

using namespace korvane::design;

std::string Ghz(double hertz, int decimals = 4) { return FixedNumberText(hertz * 1e-9, decimals); }

// A shortest form of a number for titles: 9.8, 10.2, 2, 22.86.
std::string Short(double value) {
  // Trailing zeros are stripped only down to the decimal point, so 10.000000 becomes 10 and not 1.
  // Anything that rounds to zero at six decimals gives 0.
  std::string text = FixedNumberText(value, 6);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Pads on the right and never cuts, so text longer than width is kept whole and pushes the rest of
// its row to the right.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// With no default label, a compiler that checks enum switches can point out a new outcome left
// unhandled here. A value outside the list gives empty text.
const char* OutcomeText(LocalSearchOutcome outcome) {
  switch (outcome) {
    case LocalSearchOutcome::kStopCostReached:
      return "equiripple within the tolerance";
    case LocalSearchOutcome::kConverged:
      return "no further improvement";
    case LocalSearchOutcome::kEvaluationLimit:
      return "evaluation limit reached";
    case LocalSearchOutcome::kInterrupted:
      return "interrupted";
    case LocalSearchOutcome::kFailed:
      return "the optimiser gave up";
  }
  return "";
}

// The level band's edges are meaningful only when its flag is set; otherwise they would print as a
// band.
std::string BandText(const ResponseSummary& summary) {
  if (!summary.levelBandFound) return "none";
  return Ghz(summary.levelBandLowHz) + " - " + Ghz(summary.levelBandHighHz) + " GHz";
}

// The counts as a title line states them: B/K/M, on the extended path at its defaults with the range
// of the per-junction kernel counts.
std::string TitleCountsText(const DesignCounts& counts) {
  // The range appears only when the junctions differ: 300 and 500 give 300-500, while equal counts
  // give a single number. Given counts and the default path also print just one.
  std::string kernel = std::to_string(counts.kernel);
  if (counts.extended && !counts.countsGiven && counts.kernelLow != counts.kernel) {
    kernel = std::to_string(counts.kernelLow) + "-" + kernel;
  }
  return std::to_string(counts.basis) + "/" + kernel + "/" + std::to_string(counts.modes) +
         (counts.extended ? " (extended path)" : " (default path)");
}

// A title line as the structure file admits it: at most 98 characters.
std::string TitleLine(std::string text) {
  constexpr std::size_t kLongestTitle = 98;
  // The cut counts bytes and drops the end of the line without a mark.
  if (text.size() > kLongestTitle) text.resize(kLongestTitle);
  return text;
}

// The in-line coupling matrix the design aims at, S, resonators 1 .. n and L, normalised to the pass band:
// the main line from the prototype, every resonator tuned to the band's centre (zero diagonal).
void PrintTargetMatrix(std::ostream& out, const FilterRequirements& requirements, const std::vector<double>& prototype) {
  const std::vector<double> couplings = MainLineCouplings(prototype);
  // A prototype g0 .. g(n+1) has n + 2 values and n + 1 couplings, so the matrix has n + 2 rows:
  // the source, n resonators and the load.
  const int size = static_cast<int>(couplings.size()) + 1;
  auto name = [size](int k) { return k == 0 ? std::string("S") : k == size - 1 ? std::string("L") : std::to_string(k); };
  out << "target coupling matrix (normalised to " << Short(requirements.lowerEdgeHz * 1e-9) << " - "
      << Short(requirements.upperEdgeHz * 1e-9) << " GHz):\n" << Padded("", 4);
  // The last column is left unpadded so that lines carry no trailing spaces; the rows below do the
  // same.
  for (int column = 0; column < size; ++column) out << (column + 1 < size ? Padded(name(column), 8) : name(column));
  out << "\n";
  for (int row = 0; row < size; ++row) {
    out << Padded(name(row), 4);
    for (int column = 0; column < size; ++column) {
      // Only neighbours couple, and the smaller index picks the coupling, which keeps the matrix
      // symmetric: row 2, column 3 and row 3, column 2 both read couplings[2].
      const double value =
          std::abs(row - column) == 1 ? couplings[static_cast<std::size_t>(std::min(row, column))] : 0.0;
      out << (column + 1 < size ? Padded(FixedNumberText(value, 4), 8) : FixedNumberText(value, 4));
    }
    out << "\n";
  }
  out << "\n";
}

}  // namespace

// Builds the command from the same options that describe the counts. Only the file name is kept
// from outputPath, so the command is meant to be run in the file's own directory.
std::string AnalyseAsDesignedCommand(const DesignCounts& counts, double roughnessUm, const std::string& outputPath) {
  // The longest title line of a structure file, which the command's title line must fit.
  constexpr std::size_t kLongestTitle = 98;
  const std::string command = "korvane " + AnalyseOptionsText(counts, roughnessUm);
  const std::string name = std::filesystem::path(outputPath).filename().string();
  // The prefix must stay the same as the one in DesignTitles, or the length is misjudged. It takes
  // 21 characters and the bare command 8, so without options a name of up to 69 characters fits. A
  // longer one is replaced by a placeholder, since a cut name would give a command that names
  // another file.
  if (std::string("Analyse as designed: ").size() + command.size() + name.size() > kLongestTitle) {
    return command + "THIS_FILE.iv";
  }
  return command + name;
}

// Fills all three lines, each cut to the file's limit. The analysis command is taken from the
// context as it stands, so it must be set before this is called.
void DesignTitles(const FilterRequirements& requirements, const DesignReportContext& context,
                  std::string (&titles)[3]) {
  titles[0] = TitleLine("KORVANE design: " + std::to_string(requirements.order) + "-pole Chebyshev band-pass, " +
                        Short(requirements.lowerEdgeHz * 1e-9) + " - " + Short(requirements.upperEdgeHz * 1e-9) +
                        " GHz, return loss " + Short(requirements.returnLossDb) + " dB");
  titles[1] = TitleLine(context.guideName + " (" + Short(requirements.guide.widthMm) + " x " +
                        Short(requirements.guide.heightMm) + " mm), centred irises " +
                        Short(requirements.irisThicknessMm) + " mm thick, counts " + TitleCountsText(context.counts));
  titles[2] = TitleLine("Analyse as designed: " + context.analyseCommand);
}

// Expects n + 1 inverters and iris widths and n cavity lengths in both geometries, n being the
// required order; the loops index them without checking sizes.
void PrintDesignReport(std::ostream& out, const FilterRequirements& requirements, const DesignOutcome& outcome,
                       const DesignReportContext& context) {
  const SynthesisResult& synthesis = outcome.synthesis;
  const int n = requirements.order;
  std::string titles[3];
  DesignTitles(requirements, context, titles);
  out << titles[0] << "\n" << titles[1] << "\n";

  out << "prototype g0 .. g" << n + 1 << ":";
  for (double g : synthesis.prototype) out << " " << FixedNumberText(g, 4);
  out << "\n";
  out << "guide-wavelength band: lambda_g0 " << FixedNumberText(synthesis.band.centreGuideWavelength * 1e3, 3)
      << " mm at " << Ghz(synthesis.band.centreFrequency) << " GHz, fractional bandwidth "
      << FixedNumberText(synthesis.band.fractionalBandwidth, 5) << "\n\n";

  const FilterGeometry& before = synthesis.geometry;
  const FilterGeometry& after = outcome.geometry;
  // The final column is printed even without an optimisation, and this heading tells the reader
  // so.
  const char* finalTitle = outcome.optimised ? "optimised" : "(not optimised)";
  out << "coupling  K/Z0      iris width (mm): synthesis  " << finalTitle << "\n";
  for (int j = 0; j <= n; ++j) {
    // The widths 10 and 27 add up to the 37 used for the cavity rows below, which keeps the
    // millimetre columns of both tables aligned. Coupling 0-1 joins the source to the first
    // resonator.
    out << Padded(std::to_string(j) + "-" + std::to_string(j + 1), 10)
        << Padded(FixedNumberText(synthesis.inverters[j], 5), 27)
        << Padded(FixedNumberText(before.irisWidthMm[j], 4), 12) << FixedNumberText(after.irisWidthMm[j], 4) << "\n";
  }
  out << "cavity    cavity length (mm):             synthesis  " << finalTitle << "\n";
  for (int j = 0; j < n; ++j) {
    out << Padded(std::to_string(j + 1), 37) << Padded(FixedNumberText(before.cavityLengthMm[j], 4), 12)
        << FixedNumberText(after.cavityLengthMm[j], 4) << "\n";
  }
  out << "input and output guides " << FixedNumberText(before.feedLengthMm, 4) << " mm (one guide wavelength)\n\n";
  PrintTargetMatrix(out, requirements, synthesis.prototype);

  const std::string level = Short(requirements.returnLossDb) + " dB";
  const std::string band = Short(requirements.lowerEdgeHz * 1e-9) + " - " + Short(requirements.upperEdgeHz * 1e-9);
  out << "                                        synthesis               " << finalTitle << "\n";
  out << Padded("band edges at " + level + " return loss", 40) << Padded(BandText(outcome.synthesised), 24)
      << BandText(outcome.final) << "\n";
  out << Padded("worst return loss in " + band + " GHz", 40)
      << Padded(FixedNumberText(outcome.synthesised.worstReturnLossDb, 2) + " dB", 24)
      << FixedNumberText(outcome.final.worstReturnLossDb, 2) << " dB\n\n";
  // This block appears only when a loss prediction was made. It concerns the walls alone; the
  // dimensions printed above do not change with it.
  if (context.loss) {
    const InsertionLossPrediction& loss = *context.loss;
    out << "walls " << ShortestNumberText(context.walls.conductivitySm) << " S/m";
    if (context.walls.roughnessUm > 0.0) out << ", " << ShortestNumberText(context.walls.roughnessUm) << " um RMS rough";
    out << " (the dimensions are those of the lossless design)\n";
    out << Padded("insertion loss at the band centre", 40) << FixedNumberText(loss.centreDb, 4) << " dB at "
        << Ghz(loss.centreHz) << " GHz\n";
    out << Padded("largest insertion loss in the band", 40) << FixedNumberText(loss.worstDb, 4) << " dB at "
        << Ghz(loss.worstHz) << " GHz\n\n";
  }

  // Without an optimisation the costs and evaluation count would have no meaning, so the line is
  // left out.
  if (outcome.optimised) {
    out << "optimisation: " << context.algorithm << ", " << outcome.optimisation.evaluations
        << " analyses of the whole filter, cost " << FixedNumberText(outcome.optimisation.startCost, 4) << " -> "
        << FixedNumberText(outcome.optimisation.cost, 6) << " dB^2, " << OutcomeText(outcome.optimisation.outcome)
        << "\n";
  }
  out << "analysed " << outcome.frequencyPoints << " frequency points at counts " << DesignCountsText(context.counts)
      << " in " << FixedNumberText(context.seconds, 2) << " s\n";
  if (outcome.interrupted) out << "interrupted: the best dimensions so far were written\n";
  out << "wrote " << context.outputPath << "; analyse it as designed with: " << context.analyseCommand << "\n";
}

// The geometry is written as passed, so it should be the rounded one if the file is to match what
// was analysed. Of the walls only the conductivity becomes a line of the file; a roughness has to
// be carried by the analysis command in the third title.
std::string DesignStructureText(const FilterRequirements& requirements, const DesignReportContext& context,
                                const FilterGeometry& geometry) {
  DesignFileSettings file;
  DesignTitles(requirements, context, file.title);
  file.counts = context.counts;
  // The sweep is derived from the requirements alone, so the same requirements give the same sweep
  // whatever the geometry.
  const DesignSweep sweep = DesignFileSweep(requirements);
  file.sweepStartHz = sweep.startHz;
  file.sweepStopHz = sweep.stopHz;
  file.intervalCount = sweep.intervalCount;
  file.walls = context.walls;
  return FormatFilterStructure(geometry, file);
}

}  // namespace korvane::design
