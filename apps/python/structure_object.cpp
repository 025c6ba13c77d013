/*
 * Serves the description as read until Changed drops it; from then on it is rebuilt from values.
 */
#include "python/structure_object.h"

namespace korvane::python {

StructureDescription StructureObject::Description() const { return asRead ? *asRead : ToDescription(values); }

void StructureObject::Changed() {
  // Tested before path is reset, so repeated changes add the suffix once.
  if (path) origin += ", changed in Python";
  path.reset();
  asRead.reset();
  prepared.reset();
  ++generation;
}

}  // namespace korvane::python
