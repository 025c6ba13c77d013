/*
 * Finds cascaded junctions whose kernel count is below the bound given by SingularKernelBound, and
 * words the result for the user. FindKernelShortfalls searches the prepared structure but reports
 * in the file's numbering, section order and millimetres, so the text functions need not know the
 * port order. A shortfall can become either a message or a warning; WarnOfKernelShortfalls runs
 * the search and sends the warnings to the sink.
 */
#include "analysis/kernel_check.h"

#include "solver/junction_kernel.h"
#include "base/number_text.h"

namespace korvane {

namespace {

// A width for a message: up to 6 significant digits.
std::string MillimetreText(double value) { return SignificantNumberText(value, 6) + " mm"; }

// A clause without a final stop, since the message ends the sentence after it and the warning
// carries on with a comma.
std::string JunctionText(const KernelShortfall& s) {
  return "discontinuity " + IntegerText(s.discontinuity) + " (sections " + IntegerText(s.discontinuity) + " and " +
         IntegerText(s.discontinuity + 1) + ", " + MillimetreText(s.width0Mm) + " and " + MillimetreText(s.width1Mm) +
         " wide) has an aperture of " + MillimetreText(s.apertureMm) + ", narrower than both guides";
}

}  // namespace

std::vector<KernelShortfall> FindKernelShortfalls(const PreparedStructure& prepared,
                                                  const std::vector<int>& kernelCounts) {
  const StructureDescription& s = prepared.structure();
  std::vector<KernelShortfall> found;
  const int n = s.discontinuityCount;
  const bool reversed = s.portOrder == 2;
  // Back to the file's millimetres: the prepared widths carry the thermal factor.
  const double toMm = 1000.0 / s.thermalFactor;
  for (int e = 0; e < s.cascadeCount; ++e) {
    // In the file's order: prepared junction d is the file's junction n - 1 - d when reversed.
    const int d = reversed ? s.cascadeCount - 1 - e : e;
    const double a0 = s.sectionWidth[d];
    const double a1 = s.sectionWidth[d + 1];
    const long long needed = SingularKernelBound(s.basisCount, a0, a1, s.offset[d]);
    // A bound of 0 sets no limit for this junction. kernelCounts follows the prepared order, hence
    // the index d and not e.
    if (needed == 0 || kernelCounts[d] >= needed) continue;
    KernelShortfall shortfall;
    // With 5 junctions, all cascaded and reversed, e = 0 gives d = 4 and file number 0, so the
    // reported numbers still rise with e.
    shortfall.discontinuity = reversed ? n - 1 - d : d;
    shortfall.kernelCount = kernelCounts[d];
    shortfall.needed = needed;
    shortfall.apertureMm = ApertureOf(a0, a1, s.offset[d]).width * toMm;
    // When reversed, the file's first guide is the prepared second one, so the widths swap to
    // match the numbering.
    shortfall.width0Mm = (reversed ? a1 : a0) * toMm;
    shortfall.width1Mm = (reversed ? a0 : a1) * toMm;
    found.push_back(shortfall);
  }
  return found;
}

Message KernelCheckMessage(const KernelShortfall& shortfall) {
  return {"Too few kernel elements for the extended analysis:\n" + JunctionText(shortfall) +
              ".\nIts kernel system is " + "singular below " + IntegerText(shortfall.needed) +
              " kernel elements; the counts give " + IntegerText(shortfall.kernelCount) + ". Use at least " +
              IntegerText(shortfall.needed) + ".",
          kAnalysisCaption};
}

Warning KernelCheckWarning(const KernelShortfall& shortfall, long long kernelCountLine) {
  return {kernelCountLine, IntegerText(shortfall.kernelCount) + " kernel elements are too few: " +
                               JunctionText(shortfall) + ", whose kernel system is singular below " +
                               IntegerText(shortfall.needed) + " kernel elements; its results may be wrong by order " +
                               "one (use at least " + IntegerText(shortfall.needed) + ", or the extended analysis)"};
}

void WarnOfKernelShortfalls(const PreparedStructure& prepared, MessageSink& sink) {
  const StructureDescription& s = prepared.structure();
  // The search takes one count per junction; on this path all entries are equal.
  const std::vector<int> counts(static_cast<std::size_t>(s.cascadeCount), s.kernelCount);
  for (const KernelShortfall& shortfall : FindKernelShortfalls(prepared, counts)) {
    sink.Warn(KernelCheckWarning(shortfall, s.kernelCountLine));
  }
}

}  // namespace korvane
