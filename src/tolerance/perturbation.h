#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "model/structure.h"
#include "goals/named_parameters.h"

namespace korvane {

// What a machining error changes: a section's width, its length, or its lateral position (offset).
enum class DimensionKind { kWidth = 0, kLength = 1, kOffset = 2 };

// How the errors of a tolerance run are drawn.
struct ErrorSettings {
  std::uint64_t seed = 0;
  std::optional<double> sigmaWidthMm;   // absent: widths are not perturbed
  std::optional<double> sigmaLengthMm;  // absent: lengths are not perturbed
  std::optional<double> sigmaOffsetMm;  // absent: positions are not perturbed
  bool uniform = false;  // errors uniform in +- the value, instead of normal with that sigma truncated at 3 sigma
};

// One perturbed dimension: a section (1 .. N - 1, as in the structure file), what changes and the scale
// of its error (sigma, or the half-width of a uniform error) in mm; or a named parameter of the
// structure description (parameter not empty; section 0), whose kind says what it moves: kOffset when
// it moves a section off the centre line, else kWidth when it changes a width, else kLength.
struct Dimension {
  int section = 0;
  DimensionKind kind = DimensionKind::kWidth;
  double scaleMm = 0.0;
  std::string parameter;
};

// "width 3", "length 3", "offset 3"; "parameter w2".
std::string DimensionName(const Dimension& dimension);

// The table column of a dimension's error: "width_3_mm", "length_3_mm", "offset_3_mm"; "w2_mm".
std::string DimensionColumn(const Dimension& dimension);

// The perturbed dimensions of a run, ordered by section and, within a section, width, length, offset;
// then the named parameters of the description in source, by name.
struct PerturbationPlan {
  ErrorSettings settings;
  int discontinuityCount = 0;  // N of the structure
  std::vector<Dimension> dimensions;
  std::shared_ptr<const ParameterSource> source;  // set when a dimension is a named parameter

  // True when positions are perturbed, so that every analysis numbers its modes 1, 2, 3, ...
  bool AllModeNumbers() const;
};

// The dimensions of sections 1 .. N - 1 of the structure whose kind has a sigma, limited by vary (when
// given) to the sections it lists for that kind. vary's sections 0 and N (the connecting guides, never
// perturbed) are left out with a line in notes each.
PerturbationPlan PlanPerturbations(const StructureDescription& nominal, const ErrorSettings& settings, const Vary* vary,
                                   std::vector<std::string>& notes);

// Adds to plan the named parameters of source (the description of nominal) that scales gives, each
// with its scale (mm), in the order of their names; their kinds from the structure the description gives
// with each moved by its scale. Returns the first problem, empty when there is none; the names are
// checked (CheckNamedParameters) before.
std::string AddNamedDimensions(PerturbationPlan& plan, const StructureDescription& nominal,
                               std::shared_ptr<const ParameterSource> source, const std::map<std::string, double>& scales);

// The named parameters of vary with a sigma, as scales for AddNamedDimensions.
std::map<std::string, double> NamedSigmas(const Vary& vary);

// Problems of a plan on the nominal structure: a negative or non-finite scale, and a dimension whose
// largest error (3 sigma, or the uniform half-width) could take it out of the working range (a width
// below 0.01 mm, a length of a non-zero-length section below 1e-5 mm or any length below 0). Each names
// the option and the section; for a named parameter, its sigma and each section it could take out of
// the range, in the structure the description gives with the parameter at either end of its error.
std::vector<std::string> CheckPerturbationRanges(const StructureDescription& nominal, const PerturbationPlan& plan);

// The errors (mm) of sample k (from 1), one per dimension of the plan. Sample k's stream
// (ErrorStream(seed, k)) gives three numbers for each section 1 .. N - 1 in turn, for its width, length
// and offset, whether they are perturbed or not, then one for each named parameter of the plan in
// turn; a dimension's error is its scale times its number. So an error depends on the seed, the sample,
// the section and its kind (or the parameter's place among the named ones), its scale, and the uniform
// setting only.
std::vector<double> DrawErrors(const PerturbationPlan& plan, std::uint64_t sample);

// The structure of a sample: the nominal one (as read, before its preparation) with the errors applied
// to the numbers of its file (in mm). Named parameters' errors are applied first, by compiling the
// description with each such parameter moved by its error, so that every place the description uses
// it moves alike (should the description refuse the values, the structure has widths 0, which every
// analysis refuses); the sections' errors then apply to that structure. A width error keeps the section's centre where it is, a position
// error moves it; sections 0 and N stay where they are. A discontinuity the file centres stays
// centred unless a position error moves one of its sections; the others get the offset that keeps
// both sections' centres. The result is what ReadStructureFile gives for StructureFileText of it.
StructureDescription ApplyErrors(const StructureDescription& nominal, const PerturbationPlan& plan,
                                 const std::vector<double>& errors);

}  // namespace korvane
