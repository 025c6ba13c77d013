#pragma once

namespace korvane {

// The common opening of a junction between a guide of width a0 on [0, a0] and one of width a1 on
// [offset, offset + a1] (any consistent length unit).
struct JunctionAperture {
  double low = 0.0;    // left edge of the aperture
  double width = 0.0;  // width of the aperture; 0 or less when the guides do not overlap
  // The aperture is narrower than both guides (a jog or a stub): both sides' kernel sums run over
  // the aperture's basis functions.
  bool narrowerThanBoth = false;
};

// The aperture of the junction (a0, a1, offset).
JunctionAperture ApertureOf(double a0, double a1, double offset);

// The per-junction kernel count of the extended analysis: the smallest count K whose highest kernel
// wavenumber on the wider guide, modeNumber(K - 1) pi / max(a0, a1), reaches the highest basis
// wavenumber on the aperture, modeNumber(basisCount - 1) pi / aperture width. The mode numbers are
// 1, 2, 3, ... or, with oddModeNumbers, 1, 3, 5, ... The aperture must have a positive width.
long long RuleKernelCount(int basisCount, bool oddModeNumbers, double a0, double a1, double offset);

// Where the aperture is narrower than both guides, the kernel count below which the kernel system
// is singular in exact arithmetic (the results are then wrong by order one with no zero pivot to
// show it): basisCount times the narrower guide's width over the aperture's, rounded up. 0 at every
// other junction, whose kernel system is never singular.
long long SingularKernelBound(int basisCount, double a0, double a1, double offset);

// The same rules for a junction whose field is expanded on a window narrower than both guides (an
// iris of zero thickness between them): the rule's count from the wider guide's width, and the
// singular bound from the narrower guide's width, each against the window's.
long long WindowRuleKernelCount(int basisCount, bool oddModeNumbers, double widestGuide, double windowWidth);
long long WindowSingularKernelBound(int basisCount, double narrowerGuide, double windowWidth);

}  // namespace korvane
