/*
 * Decides which dimensions of a structure get machining errors, draws those errors and builds the
 * structure of each sample. PlanPerturbations lists the section dimensions and AddNamedDimensions
 * appends the named parameters; CheckPerturbationRanges then tests the plan's largest errors on
 * the nominal structure. For a sample, DrawErrors returns one error per plan entry and ApplyErrors
 * puts them into a copy of the structure. The two match errors to dimensions by index, so the plan
 * must not change between them. Structures hold metres, while scales and errors are in mm.
 */
#include "tolerance/perturbation.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "model/structure_writer.h"
#include "tolerance/error_draws.h"

namespace korvane {

namespace {

// Indexed by the value of DimensionKind, as is the next table; Sigma, Listed and the number layout
// in DrawErrors use the same order, so a change to the enum must reach them all.
constexpr const char* kKindWords[3] = {"width", "length", "offset"};
constexpr const char* kSigmaOptions[3] = {"--sigma-width", "--sigma-length", "--sigma-offset"};

const std::optional<double>& Sigma(const ErrorSettings& settings, int kind) {
  return kind == 0 ? settings.sigmaWidthMm : (kind == 1 ? settings.sigmaLengthMm : settings.sigmaOffsetMm);
}

const std::vector<int>* Listed(const Vary& vary, int kind) {
  return kind == 0 ? &vary.widths : (kind == 1 ? &vary.lengths : &vary.offsets);
}

// The offset the reader gives a centred discontinuity d.
double CentredOffset(const StructureDescription& s, int d) { return (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5; }

// The range checks and ApplyErrors both take section sizes from here, so a limit is tested on the
// same mm number that an error is added to.
double Millimetres(double metres) { return FileNumber(metres, 0.001); }

}  // namespace

std::string DimensionName(const Dimension& dimension) {
  if (!dimension.parameter.empty()) return "parameter " + dimension.parameter;
  return std::string(kKindWords[static_cast<int>(dimension.kind)]) + " " + std::to_string(dimension.section);
}

// A parameter name decides before the kind does: a named dimension also has a kind, but its
// section is 0 and would give a column such as width_0_mm.
std::string DimensionColumn(const Dimension& dimension) {
  if (!dimension.parameter.empty()) return dimension.parameter + "_mm";
  return std::string(kKindWords[static_cast<int>(dimension.kind)]) + "_" + std::to_string(dimension.section) + "_mm";
}

// A named parameter counts too when KindOfMove found that it shifts a section off centre, and so
// does an offset whose sigma is 0, since it is still in the plan.
bool PerturbationPlan::AllModeNumbers() const {
  return std::any_of(dimensions.begin(), dimensions.end(),
                     [](const Dimension& d) { return d.kind == DimensionKind::kOffset; });
}

PerturbationPlan PlanPerturbations(const StructureDescription& nominal, const ErrorSettings& settings, const Vary* vary,
                                   std::vector<std::string>& notes) {
  PerturbationPlan plan;
  plan.settings = settings;
  const int n = nominal.discontinuityCount;
  plan.discontinuityCount = n;
  if (vary != nullptr) {
    for (int kind = 0; kind < 3; ++kind) {
      // A kind without a sigma is not perturbed anywhere, so its list gives no notes.
      if (!Sigma(settings, kind)) continue;
      for (const int section : *Listed(*vary, kind)) {
        if (section == 0 || section == n) {
          notes.push_back(std::string(kKindWords[kind]) + "s in [vary] lists section " + std::to_string(section) +
                          ", a connecting guide: the tolerance run never perturbs it");
        }
      }
    }
  }
  // Section outside, kind inside: this order becomes the order of the errors. With N = 3 and all
  // sigmas given it is width 1, length 1, offset 1, width 2, length 2, offset 2; with N = 1 there
  // is none.
  for (int section = 1; section < n; ++section) {
    for (int kind = 0; kind < 3; ++kind) {
      const std::optional<double>& sigma = Sigma(settings, kind);
      if (!sigma) continue;
      if (vary != nullptr) {
        // Searching the list, rather than looping over it, keeps the plan in section order and
        // adds a section listed twice only once.
        const std::vector<int>& listed = *Listed(*vary, kind);
        if (std::find(listed.begin(), listed.end(), section) == listed.end()) continue;
      }
      // The empty parameter name is what marks a section dimension for the functions that read the
      // plan.
      plan.dimensions.push_back({section, static_cast<DimensionKind>(kind), *sigma, ""});
    }
  }
  return plan;
}

namespace {

// The structure the plan's description gives with one named parameter moved by shift (mm).
bool WithParameterMoved(const PerturbationPlan& plan, const std::string& name, double shift,
                        StructureDescription& structure) {
  // The compile error's text is dropped; callers learn only of the failure and word their own
  // message. plan.source must be set and must hold the name, since at() throws otherwise.
  std::string error;
  const ParameterValues values{{name, plan.source->parameters.at(name).value + shift}};
  return CompileWithValues(*plan.source, values, structure, error);
}

// What a move of a named parameter changes from nominal to moved.
DimensionKind KindOfMove(const StructureDescription& nominal, const StructureDescription& moved) {
  const int n = std::min(nominal.discontinuityCount, moved.discontinuityCount);
  for (int d = 0; d < n; ++d) {
    // Offsets are tested first because a move that shifts a section may change widths too, and
    // kOffset must win for AllModeNumbers to see it. The exact comparison works because a centred
    // offset comes from this same formula.
    if (nominal.offset[d] == CentredOffset(nominal, d) && moved.offset[d] != CentredOffset(moved, d)) {
      return DimensionKind::kOffset;
    }
  }
  // kLength is also the answer when no width differs and nothing left the centre line.
  return nominal.sectionWidth != moved.sectionWidth ? DimensionKind::kWidth : DimensionKind::kLength;
}

// Problems of a named parameter's error: each section whose width or length it could take out of the
// working range, at either end of the error.
void CheckNamedRange(const StructureDescription& nominal, const PerturbationPlan& plan, const Dimension& dimension,
                     double largest, const char* reachWords, std::vector<std::string>& problems) {
  const std::string option = "sigma " + MessageNumberText(dimension.scaleMm) + " mm of parameter " + dimension.parameter;
  // Tries the lower end first and returns at the first failure, so a parameter adds at most one
  // problem.
  for (const double shift : {-largest, largest}) {
    StructureDescription moved;
    // The loop below compares sections of both structures by index, which needs equal counts.
    if (!WithParameterMoved(plan, dimension.parameter, shift, moved) ||
        moved.discontinuityCount != nominal.discontinuityCount) {
      problems.push_back(option + ": the description refuses the parameter at " +
                         MessageNumberText(plan.source->parameters.at(dimension.parameter).value + shift) + " mm");
      return;
    }
    // Sections 0 and N are included here, because a parameter may set a connecting guide's size
    // although section errors never touch one.
    for (int i = 0; i <= moved.discontinuityCount; ++i) {
      const double width = Millimetres(moved.sectionWidth[i]);
      if (width < 0.01) {
        problems.push_back(option + ": the width of section " + std::to_string(i) + " (" +
                           MessageNumberText(Millimetres(nominal.sectionWidth[i])) + " mm) could fall to " +
                           MessageNumberText(width) + " mm" + reachWords + " (at least 0.01 mm is needed)");
        return;
      }
      const double length = Millimetres(moved.sectionLength[i]);
      // A length of exactly 0 must stay 0 at both ends, while any other must stay at or above 1e-5
      // mm.
      const bool zero = nominal.sectionLength[i] == 0.0;
      if ((zero && length != 0.0) || (!zero && length < 1e-5)) {
        problems.push_back(option + ": the length of section " + std::to_string(i) + " (" +
                           MessageNumberText(Millimetres(nominal.sectionLength[i])) + " mm) could fall to " +
                           MessageNumberText(length) + " mm" + reachWords +
                           (zero ? " (a section of length 0 must keep it)" : " (at least 1e-05 mm is needed)"));
        return;
      }
    }
  }
}

}  // namespace

std::string AddNamedDimensions(PerturbationPlan& plan, const StructureDescription& nominal,
                               std::shared_ptr<const ParameterSource> source, const std::map<std::string, double>& scales) {
  // Without scales the plan keeps its source as it was; otherwise the source must be set before
  // the loop, as WithParameterMoved reads it from the plan.
  if (scales.empty()) return "";
  plan.source = std::move(source);
  for (const auto& [name, scale] : scales) {
    Dimension dimension;
    dimension.parameter = name;
    dimension.scaleMm = scale;
    StructureDescription moved;
    // A scale of 0 would move nothing and hide the kind, so 1 mm is tried instead. A negative
    // scale is tried the same way and left for CheckPerturbationRanges to report.
    if (!WithParameterMoved(plan, name, scale > 0.0 ? scale : 1.0, moved) ||
        moved.discontinuityCount != nominal.discontinuityCount) {
      return "parameter " + name + " of " + plan.source->file + " cannot move by " + MessageNumberText(scale) + " mm";
    }
    dimension.kind = KindOfMove(nominal, moved);
    plan.dimensions.push_back(std::move(dimension));
  }
  return "";
}

std::map<std::string, double> NamedSigmas(const Vary& vary) {
  std::map<std::string, double> sigmas;
  for (const NamedVary& named : vary.parameters) {
    // Parameters without a sigma are left out, and a repeated name keeps its last sigma.
    if (named.sigmaMm) sigmas[named.name] = *named.sigmaMm;
  }
  return sigmas;
}

std::vector<std::string> CheckPerturbationRanges(const StructureDescription& nominal, const PerturbationPlan& plan) {
  std::vector<std::string> problems;
  // The largest size of the numbers DrawErrors uses: a sigma of 0.02 mm reaches 0.06 mm when
  // normal, but 0.02 mm when uniform.
  const double reach = plan.settings.uniform ? 1.0 : 3.0;
  const char* reachWords = plan.settings.uniform ? "" : " at 3 sigma";
  for (int kind = 0; kind < 3; ++kind) {
    const std::optional<double>& sigma = Sigma(plan.settings, kind);
    if (sigma && (!std::isfinite(*sigma) || *sigma < 0.0)) {
      problems.push_back(std::string(kSigmaOptions[kind]) + " " + MessageNumberText(*sigma) +
                         ": the value must be a finite length (mm) not below 0");
    }
  }
  // The plan's section scales are copies of these sigmas, so going on with a bad one would add a
  // meaningless problem for each section.
  if (!problems.empty()) return problems;
  for (const Dimension& dimension : plan.dimensions) {
    const int kind = static_cast<int>(dimension.kind);
    const double largest = reach * dimension.scaleMm;
    if (!dimension.parameter.empty()) {
      if (!std::isfinite(dimension.scaleMm) || dimension.scaleMm < 0.0) {
        problems.push_back("sigma " + MessageNumberText(dimension.scaleMm) + " mm of parameter " + dimension.parameter +
                           ": the value must be a finite length (mm) not below 0");
      } else if (largest > 0.0) {
        CheckNamedRange(nominal, plan, dimension, largest, reachWords, problems);
      }
      // A named dimension has section 0, so the section checks below do not apply to it.
      continue;
    }
    const std::string option = std::string(kSigmaOptions[kind]) + " " + MessageNumberText(dimension.scaleMm);
    if (dimension.kind == DimensionKind::kWidth) {
      const double width = Millimetres(nominal.sectionWidth[dimension.section]);
      // For example, a width of 0.05 mm with a normal sigma of 0.02 mm could reach -0.01 mm and is
      // reported. Offsets have no such limit; only their sigma is checked.
      if (width - largest < 0.01) {
        problems.push_back(option + ": the width of section " + std::to_string(dimension.section) + " (" +
                           MessageNumberText(width) + " mm) could fall to " + MessageNumberText(width - largest) +
                           " mm" + reachWords + " (at least 0.01 mm is needed)");
      }
    } else if (dimension.kind == DimensionKind::kLength && largest > 0.0) {
      const double length = Millimetres(nominal.sectionLength[dimension.section]);
      if (length == 0.0) {
        problems.push_back(option + ": section " + std::to_string(dimension.section) +
                           " has length 0, which an error can only make negative (leave it out of 'lengths' in "
                           "[vary])");
      } else if (length - largest < 1e-5) {
        problems.push_back(option + ": the length of section " + std::to_string(dimension.section) + " (" +
                           MessageNumberText(length) + " mm) could fall to " + MessageNumberText(length - largest) +
                           " mm" + reachWords + " (at least 1e-05 mm is needed)");
      }
    }
  }
  return problems;
}

std::vector<double> DrawErrors(const PerturbationPlan& plan, std::uint64_t sample) {
  // The guard keeps the count from going negative for N = 0, which the conversion to size_t would
  // turn into a huge size.
  const int sections = plan.discontinuityCount > 1 ? plan.discontinuityCount - 1 : 0;
  const std::size_t named = static_cast<std::size_t>(std::count_if(
      plan.dimensions.begin(), plan.dimensions.end(), [](const Dimension& d) { return !d.parameter.empty(); }));
  std::vector<double> numbers(static_cast<std::size_t>(3 * sections) + named);
  ErrorStream stream(plan.settings.seed, sample);
  // All numbers are drawn before any is picked, so removing a kind or section from the plan leaves
  // the errors of the other sections as they were.
  for (double& number : numbers) number = plan.settings.uniform ? stream.SymmetricUniform() : stream.TruncatedNormal();
  std::vector<double> errors;
  errors.reserve(plan.dimensions.size());
  std::size_t nextNamed = static_cast<std::size_t>(3 * sections);
  for (const Dimension& dimension : plan.dimensions) {
    // With N = 4 there are 9 section numbers: the offset of section 2 takes numbers[3 * 1 + 2] =
    // numbers[5], and the first named parameter takes numbers[9].
    const double number =
        !dimension.parameter.empty()
            ? numbers[nextNamed++]
            : numbers[static_cast<std::size_t>(3 * (dimension.section - 1) + static_cast<int>(dimension.kind))];
    errors.push_back(dimension.scaleMm * number + 0.0);  // + 0.0: a zero error is +0, never -0
  }
  return errors;
}

namespace {

// The nominal structure with the named parameters' errors applied (the nominal itself without any).
StructureDescription WithNamedErrors(const StructureDescription& nominal, const PerturbationPlan& plan,
                                     const std::vector<double>& errors) {
  ParameterValues values;
  for (std::size_t j = 0; j < plan.dimensions.size() && j < errors.size(); ++j) {
    const std::string& name = plan.dimensions[j].parameter;
    // All moved parameters are gathered for a single compilation, so their errors act together.
    // Zero errors are skipped, and a sample with no other named errors returns the nominal
    // structure without compiling.
    if (!name.empty() && errors[j] != 0.0) values[name] = plan.source->parameters.at(name).value + errors[j];
  }
  if (values.empty()) return nominal;
  StructureDescription structure;
  std::string error;
  if (CompileWithValues(*plan.source, values, structure, error) &&
      structure.discontinuityCount == nominal.discontinuityCount) {
    return structure;
  }
  structure = nominal;
  // Marks the sample as refused while keeping the nominal section count. ApplyErrors may still add
  // width errors to inner sections, but sections 0 and N keep width 0.
  for (double& width : structure.sectionWidth) width = 0.0;
  return structure;
}

}  // namespace

StructureDescription ApplyErrors(const StructureDescription& given, const PerturbationPlan& plan,
                                 const std::vector<double>& errors) {
  // From here on, nominal already includes the named errors, so whether a discontinuity is centred
  // is judged after they are applied.
  const StructureDescription nominal = WithNamedErrors(given, plan, errors);
  StructureDescription s = nominal;
  const int n = nominal.discontinuityCount;
  const std::size_t sections = static_cast<std::size_t>(n) + 1;
  std::vector<double> widthError(sections, 0.0), lengthError(sections, 0.0), positionError(sections, 0.0);
  for (std::size_t j = 0; j < plan.dimensions.size() && j < errors.size(); ++j) {
    const Dimension& dimension = plan.dimensions[j];
    // Named errors are already in nominal; sections 0 and N keep zero errors, which the loops
    // below rely on.
    if (!dimension.parameter.empty() || dimension.section < 1 || dimension.section >= n) continue;
    std::vector<double>& target = dimension.kind == DimensionKind::kWidth
                                      ? widthError
                                      : (dimension.kind == DimensionKind::kLength ? lengthError : positionError);
    target[dimension.section] = errors[j];
  }
  for (int i = 1; i < n; ++i) {
    // An unchanged size keeps its exact value in metres instead of passing through mm and back.
    if (widthError[i] != 0.0) s.sectionWidth[i] = (Millimetres(nominal.sectionWidth[i]) + widthError[i]) * 0.001;
    if (lengthError[i] != 0.0) s.sectionLength[i] = (Millimetres(nominal.sectionLength[i]) + lengthError[i]) * 0.001;
  }
  // Shift of each section's left wall (mm): its centre's shift less half its width's change.
  std::vector<double> wallShift(sections, 0.0);
  // A section that moves by 0.03 mm and widens by 0.04 mm has its left wall shifted by 0.03 - 0.02
  // = 0.01 mm.
  for (int i = 1; i < n; ++i) wallShift[i] = positionError[i] - widthError[i] * 0.5;
  for (int d = 0; d < n; ++d) {
    const bool centred = nominal.offset[d] == CentredOffset(nominal, d);
    const bool moved = positionError[d] != 0.0 || positionError[d + 1] != 0.0;
    const bool touched = moved || widthError[d] != 0.0 || widthError[d + 1] != 0.0;
    if (centred && !moved) {
      // Uses the new widths in s and the reader's own formula, so the result still compares equal
      // to a centred offset.
      s.offset[d] = CentredOffset(s, d);
    } else if (touched) {
      const double base = centred
                              ? (Millimetres(nominal.sectionWidth[d]) - Millimetres(nominal.sectionWidth[d + 1])) * 0.5
                              : Millimetres(nominal.offset[d]);
      // The offset is the next section's left wall seen from this one's, so it changes by the
      // difference of their shifts. If an uncentred offset is 2 mm and only the next section
      // widens by 0.04 mm, it becomes 1.98 mm. Untouched uncentred offsets stay exactly as given.
      s.offset[d] = (base + wallShift[d + 1] - wallShift[d]) * 0.001;
    }
  }
  return s;
}

}  // namespace korvane
