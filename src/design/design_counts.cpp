/*
 * Turns the analysis options of a design into one set of counts, and turns those counts back into
 * run options, report text and command-line options. ResolveDesignCounts picks the path and
 * enforces the default path's limits. The other functions branch on the same two flags, extended
 * and countsGiven, so their results describe the same analysis.
 */
#include "design/design_counts.h"

#include "base/number_text.h"

namespace korvane::design {

// The kernel count stays 0 here, since on this path it is chosen per junction; kernel and
// kernelLow have to be filled in before the counts are written or printed.
DesignCounts ExtendedDefaultCounts() {
  DesignCounts counts;
  counts.basis = kExtendedMinimumBasis;
  counts.modes = kExtendedMinimumModes;
  counts.extended = true;
  return counts;
}

std::optional<DesignCounts> ResolveDesignCounts(bool extended, const std::optional<AnalysisCounts>& counts, int order,
                                                std::string& error) {
  DesignCounts design = ExtendedDefaultCounts();
  if (counts) {
    design.basis = counts->basis;
    design.kernel = counts->kernel;
    design.modes = counts->modes;
    design.extended = extended;
    design.countsGiven = true;
  }
  // Without given counts extended is already true, so counts is known to hold a value from here
  // on.
  if (design.extended) return design;
  const std::string text = AnalysisCountsText(*counts);
  // The limits are exclusive: a basis of 44 passes and 45 is refused.
  if (design.basis >= kDefaultPathBasisLimit || design.kernel >= kDefaultPathKernelLimit ||
      design.modes >= kDefaultPathModeLimit) {
    error = "--counts: " + text +
            " exceeds the structure file's limits (basis below 45, kernel below 600, modes below 18); "
            "add --extended to design on the extended path at these counts";
    return std::nullopt;
  }
  // Each of the order + 1 irises has two faces. Order 13 gives 28 discontinuities, which still
  // passes; order 14 gives 30.
  const int discontinuities = 2 * (order + 1);
  if (discontinuities > kDefaultPathDiscontinuityLimit) {
    error = "--counts " + text + " without --extended: an order of " + std::to_string(order) + " needs " +
            std::to_string(discontinuities) +
            " discontinuities; the default path admits 28 (orders up to 13): add --extended";
    return std::nullopt;
  }
  return design;
}

RunOptions RunOptionsFor(const DesignCounts& counts, double roughnessUm) {
  RunOptions run;
  run.roughnessUm = roughnessUm;
  run.extended = counts.extended;
  // Counts on the default path are left out of the options, as the structure file carries them.
  if (counts.extended && counts.countsGiven) run.counts = AnalysisCounts{counts.basis, counts.kernel, counts.modes};
  run.cornerRadiusMm = counts.cornerRadiusMm;
  return run;
}

std::string DesignCountsText(const DesignCounts& counts) {
  const std::string basis = std::to_string(counts.basis), modes = std::to_string(counts.modes);
  if (!counts.extended) return basis + "/" + std::to_string(counts.kernel) + "/" + modes + " (default path)";
  if (counts.countsGiven) return basis + "/" + std::to_string(counts.kernel) + "/" + modes + " (extended path)";
  std::string kernel = std::to_string(counts.kernelLow);
  if (counts.kernel != counts.kernelLow) kernel.append("-").append(std::to_string(counts.kernel));
  return basis + "/" + kernel + "/" + modes + " (extended path, kernel per junction)";
}

std::string AnalyseOptionsText(const DesignCounts& counts, double roughnessUm) {
  // Each option ends with a space, so the pieces join directly and a file name can be appended as
  // it is.
  const std::string walls =
      (roughnessUm > 0.0 ? "--roughness " + ShortestNumberText(roughnessUm) + " " : std::string()) +
      (counts.cornerRadiusMm > 0.0 ? "--corner-radius " + ShortestNumberText(counts.cornerRadiusMm) + " "
                                   : std::string());
  if (!counts.extended) return walls;
  if (!counts.countsGiven) return "--extended " + walls;
  return "--extended --counts " + AnalysisCountsText({counts.basis, counts.kernel, counts.modes}) + " " + walls;
}

}  // namespace korvane::design
