#pragma once

namespace korvane {

// Physical and numerical constants shared by the whole analysis.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kMu0 = 4.0 * kPi * 1e-7;     // H/m, formed as (4 * pi) * 1e-7
inline constexpr double kEpsilon0 = 8.85418782e-12;  // F/m
inline constexpr double kEqualityTolerance = 1e-10;  // two computed doubles closer than this are equal

}  // namespace korvane
