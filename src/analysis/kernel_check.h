#pragma once

#include <string>
#include <vector>

#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane {

// A cascaded junction whose aperture is narrower than both guides and whose kernel count lies
// below the bound at which its kernel system turns singular (solver/junction_kernel.h): its static
// matrix, and so every result, may be wrong by order one without any sign in the arithmetic.
struct KernelShortfall {
  int discontinuity = 0;  // as the structure file numbers it (0 .. N-1), whatever the port order
  int kernelCount = 0;    // kernel elements summed there
  long long needed = 0;   // the least count that is not singular
  double apertureMm = 0.0;
  double width0Mm = 0.0;  // the guides on either side, in the file's order of sections
  double width1Mm = 0.0;
};

// The shortfalls of the cascaded junctions of prepared, summed with kernelCounts[d] kernel elements
// at junction d of the prepared (possibly reversed) structure, in the file's order of junctions.
std::vector<KernelShortfall> FindKernelShortfalls(const PreparedStructure& prepared,
                                                  const std::vector<int>& kernelCounts);

// The refusal of the extended analysis for a shortfall (caption kAnalysisCaption).
Message KernelCheckMessage(const KernelShortfall& shortfall);

// The default path's warning for a shortfall, on the line of the kernel count (the results are
// computed all the same: the file's capacities admit such counts).
Warning KernelCheckWarning(const KernelShortfall& shortfall, long long kernelCountLine);

// Reports a warning for every shortfall of the default path, where every junction sums the
// structure's kernel count.
void WarnOfKernelShortfalls(const PreparedStructure& prepared, MessageSink& sink);

}  // namespace korvane
