/*
 * Puts the analysis options on a CLI11 parser and later turns what was typed into the RunOptions
 * handed to an analysis. The Add functions bind parser options to fields of one AnalysisOptions by
 * reference, so that object has to live until the parse is done. Rules about a single value mostly
 * sit on the parser as checks; rules between options wait for ResolveRunOptions, which has to run
 * after the parse.
 */
#include "cli/analysis_options.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "model/extended_counts.h"

namespace korvane::cli {

void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options) {
  app.add_flag("-q,--quiet", options.quiet, "No progress display on the terminal");
  app.add_option("-j,--jobs", options.jobs,
                 "Workers of each analysis (default: every core the process may use; 1: one thread)")
      ->check(CLI::Range(1, korvane::kMaxJobs))
      ->type_name("N");
  app.add_flag("--extended", options.extended,
               "Extended accuracy: no capacity limits, a kernel count chosen per junction, at least " +
                   std::to_string(korvane::kExtendedMinimumBasis) + " basis functions and " +
                   std::to_string(korvane::kExtendedMinimumModes) +
                   " modes (the file's counts where larger); see 'korvane converge'");
  // The text is stored as typed and only taken apart in ResolveRunOptions, once it is known
  // whether the run is extended.
  app.add_option("--counts", options.counts,
                 "With --extended: basis functions, kernel elements (the cap of the per-junction kernel count) "
                 "and modes, exactly")
      ->type_name("B/K/M")
      ->each([&options](const std::string&) { options.countsGiven = true; });
  app.add_option("--roughness", options.roughnessUm,
                 "RMS roughness of every wall (µm, 0 to 1000; default 0: smooth), which raises the wall loss by "
                 "the Hammerstad factor 1 + (2/pi) atan(1.4 (RMS / skin depth)^2)")
      ->check(CLI::Validator(
                  [](std::string& text) -> std::string {
                    // Catches "nan", "inf" and overflowing text such as 1e999 ahead of the range
                    // check, because a NaN compares false with both limits. Text without a number
                    // gives 0 here and is left to the later check and conversion.
                    const double value = std::strtod(text.c_str(), nullptr);
                    return std::isfinite(value) ? "" : "Value " + text + " is not a number of micrometres";
                  },
                  "", "finite"))
      ->check(CLI::Range(0.0, 1000.0))
      ->type_name("RMS");
  app.add_flag("--no-self-check", options.noSelfCheck,
               "No self-check: after its sweep an analysis normally repeats a few sensitive frequencies at higher "
               "counts and estimates its accuracy (the results files are the same either way)");
  app.add_option("--corner-radius", options.cornerRadiusMm,
                 "The cutter's radius (mm, 0 to 50; default 0: sharp corners): every inside corner where an iris "
                 "face meets a wall is rounded, resolved by a staircase of thin sections; runs the extended analysis")
      ->check(CLI::Range(0.0, 50.0))
      ->type_name("R");
  // The range starts at 1, which keeps 0 free to mean that the option was not given.
  app.add_option("--corner-steps", options.cornerSteps,
                 "With --corner-radius: sections of each rounded corner (default " +
                     std::to_string(korvane::kDefaultCornerSteps) + ")")
      ->check(CLI::Range(1, korvane::kCornerStepLimit))
      ->type_name("N");
}

// Kept apart from AddAnalysisOptions so that a command without fitted sweeps, such as check, does
// not offer them; its fields then keep their defaults and pass ResolveRunOptions.
void AddFastSweepOptions(CLI::App& app, AnalysisOptions& options) {
  app.add_flag("--fast-sweep", options.fastSweep,
               "Fast sweep: every point from a rational model fitted to a few exact points, each within the "
               "tolerance of the exact sweep (the .spv and .gdv files then differ from the exact sweep's in "
               "their last digits)");
  app.add_option("--fast-sweep-tolerance", options.fastSweepTolerance,
                 "With --fast-sweep: the largest difference from the exact point, relative to max(|S|, 1e-3) "
                 "(default 1e-4, about 0.001 dB)")
      ->type_name("X")
      ->each([&options](const std::string&) { options.fastSweepToleranceGiven = true; });
}

bool ResolveRunOptions(const AnalysisOptions& options, korvane::RunOptions& run, std::ostream& err) {
  // Starts from defaults, so nothing of an earlier request survives. On a false return run is only
  // partly filled.
  run = korvane::RunOptions{};
  run.extended = options.extended;
  run.roughnessUm = options.roughnessUm;
  run.selfCheck = !options.noSelfCheck;
  run.cornerRadiusMm = options.cornerRadiusMm;
  run.cornerSteps = options.cornerSteps;
  if (options.cornerSteps > 0 && !(options.cornerRadiusMm > 0.0)) {
    err << "korvane: --corner-steps needs --corner-radius\n";
    return false;
  }
  // A radius runs the extended analysis (its staircase is beyond the file's capacities).
  if (options.cornerRadiusMm > 0.0) run.extended = true;
  // The flag is needed because a typed tolerance equal to the default could not be told from the
  // default itself.
  if (options.fastSweepToleranceGiven && !options.fastSweep) {
    err << "korvane: --fast-sweep-tolerance needs --fast-sweep\n";
    return false;
  }
  // Written as a negated "inside" test so that NaN is refused too. It also runs without
  // --fast-sweep, so the default has to lie within these limits.
  if (!(options.fastSweepTolerance >= 1e-12 && options.fastSweepTolerance <= 0.1)) {
    err << "korvane: --fast-sweep-tolerance: " << options.fastSweepTolerance
        << " is outside 1e-12 .. 0.1 (relative to max(|S|, 1e-3))\n";
    return false;
  }
  run.fastSweep = options.fastSweep;
  run.fastSweepTolerance = options.fastSweepTolerance;
  if (!options.countsGiven) return true;
  // Tests run.extended, not options.extended: a corner radius of 0.5 has already switched it on
  // above, so --counts is then accepted without --extended.
  if (!run.extended) {
    err << "korvane: --counts needs --extended (the default analysis takes its counts from the structure file)\n";
    return false;
  }
  korvane::AnalysisCounts counts;
  const std::string problem = korvane::ParseAnalysisCounts(options.counts, counts);
  if (!problem.empty()) {
    err << "korvane: --counts: " << problem << "\n";
    return false;
  }
  run.counts = counts;
  return true;
}

}  // namespace korvane::cli
