/*
 * Folds a filter that mirrors about its middle into a vector of free dimensions and unfolds it
 * again. Reading takes the first half only, so a geometry with unequal halves comes back
 * symmetric.
 */
#include "design/filter_geometry.h"

#include "model/machining_grid.h"

namespace korvane::design {

namespace {

// An even order has its middle at an iris and an odd order at a cavity: order 4 gives 3 irises and
// 2 cavities, order 5 gives 3 and 3, so n + 1 free dimensions either way.
int HalfIrisCount(int order) { return order / 2 + 1; }
int HalfCavityCount(int order) { return (order + 1) / 2; }

}  // namespace

int SymmetricVariableCount(int order) { return HalfIrisCount(order) + HalfCavityCount(order); }

std::vector<double> SymmetricVariables(const FilterGeometry& geometry) {
  const int n = static_cast<int>(geometry.cavityLengthMm.size());
  std::vector<double> variables;
  for (int j = 0; j < HalfIrisCount(n); ++j) variables.push_back(geometry.irisWidthMm[j]);
  for (int j = 0; j < HalfCavityCount(n); ++j) variables.push_back(geometry.cavityLengthMm[j]);
  return variables;
}

FilterGeometry WithSymmetricVariables(const FilterGeometry& geometry, const std::vector<double>& variables) {
  FilterGeometry result = geometry;
  const int n = static_cast<int>(geometry.cavityLengthMm.size());
  const int irises = HalfIrisCount(n);
  // For even n the middle iris has j equal to n - j and is its own mirror.
  for (int j = 0; j < irises; ++j) result.irisWidthMm[j] = result.irisWidthMm[n - j] = variables[j];
  for (int j = 0; j < HalfCavityCount(n); ++j) {
    result.cavityLengthMm[j] = result.cavityLengthMm[n - 1 - j] = variables[irises + j];
  }
  return result;
}

}  // namespace korvane::design

namespace korvane::design {

void RoundGeometryToGrid(FilterGeometry& geometry, double gridMm) {
  for (double& w : geometry.irisWidthMm) w = RoundToGridMm(w, gridMm);
  for (double& l : geometry.cavityLengthMm) l = RoundToGridMm(l, gridMm);
}

}  // namespace korvane::design
