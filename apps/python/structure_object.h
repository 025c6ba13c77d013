#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/structure.h"
#include "python/session/prepared_analysis.h"
#include "python/session/structure_values.h"

namespace korvane::python {

// The C++ side of a korvane.Structure: its values, where it came from, and the analysis prepared for
// it, which is kept while the values stay as they are.
struct StructureObject {
  StructureValues values;
  // Completes "KORVANE 2-port: fundamental mode, ..." in a Touchstone file of the structure.
  std::string origin = "structure made in Python";
  std::optional<std::string> path;  // the file it was read from, while unchanged
  // The description as the reader gave it (with the line of every value, for the notes of a
  // refusal), while unchanged; the values give the same numbers.
  std::shared_ptr<const StructureDescription> asRead;
  // The prepared structure and characterisation of values; empty until the first analysis, and again
  // after any change.
  std::shared_ptr<const PreparedAnalysis> prepared;
  // Counts the changes, so that an analysis that ran while the values changed keeps nothing.
  std::uint64_t generation = 0;

  // The description to analyse: as read while unchanged, else that of the values.
  StructureDescription Description() const;

  // Called after every change of values: the structure is no longer the file's, and what was prepared
  // for it no longer holds.
  void Changed();
};

}  // namespace korvane::python
