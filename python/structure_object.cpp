/*
 * Drops a changed structure's path and preparation.
 */
#include "python/structure_object.h"

namespace korvane::python {

void StructureObject::Changed() {
  // Resetting path afterwards keeps the next change from repeating the suffix.
  if (path) origin += ", changed in Python";
  path.reset();
  prepared.reset();
  ++generation;
}

}  // namespace korvane::python
