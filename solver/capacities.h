#pragma once

// Fixed capacities of the solver's tables. The structure checks keep every count strictly
// below its capacity, so a table is never indexed past its end.
inline constexpr int kModeCapacity = 18;           // modes per port and section (mode-matrix row stride)
inline constexpr int kSectionCapacity = 30;        // sections of a structure
inline constexpr int kDiscontinuityCapacity = 29;  // discontinuities of a structure
inline constexpr int kStaticMatrixCapacity = 36;   // order of a static matrix (2 x modes)
inline constexpr int kBasisCapacity = 45;          // aperture basis functions
inline constexpr int kKernelCapacity = 600;        // kernel elements (modes summed in the kernel)
