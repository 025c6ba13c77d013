#pragma once

#include "design/filter_geometry.h"

namespace design_testing {

// A response function without the analysis: every iris a thin inductive diaphragm of the
// small-aperture form X / Z0 = (a / lambda_g) tan^2(pi d / 2a) (N. Marcuvitz, "Waveguide Handbook",
// Sec. 5.1), its thickness ignored, the guides lossless TE10 lines in air.
bool IdealisedIrisResponse(const korvane::design::FilterGeometry& geometry, const std::vector<double>& frequencies,
                           std::vector<korvane::design::PointResponse>& response, std::string& error);

}  // namespace design_testing
