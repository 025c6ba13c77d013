#pragma once

namespace korvane {

// The capacities of the structure file format: CheckStructureLimits refuses a count at or above
// its capacity ("Error: VELD Analysis"). Nothing else depends on them; every table of the analysis
// is sized from the counts of its structure.
inline constexpr int kModeCapacity = 18;           // modes per port and section
inline constexpr int kDiscontinuityCapacity = 29;  // discontinuities of a structure
inline constexpr int kBasisCapacity = 45;          // aperture basis functions
inline constexpr int kKernelCapacity = 600;        // kernel elements (modes summed in the kernel)

}  // namespace korvane
