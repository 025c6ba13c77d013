/*
 * Adds the loss of a junction's conducting faces to the extended cascade's matrices, scaling real
 * face-loss blocks by Rs (1 + j).
 */
#include "analysis/face_loss_terms.h"

#include "solver/modal_constants.h"

namespace korvane {

FaceLossTerms FacesAt(const StructureDescription& structure, const std::vector<RealMatrix>& matrices,
                      double frequency) {
  if (matrices.empty()) return {};
  // The result points at the caller's matrices, which must outlive it.
  return {&matrices, SurfaceResistance(structure.conductivity, frequency, structure.fillingPermittivity,
                                       structure.roughness)};
}

void AddFaceLossBlock(SplitMatrix& x, const RealMatrix& faceLoss, int p, int q, double surfaceResistance, int w) {
  for (int k = 0; k < w; ++k) {
    const double* row = faceLoss[p * w + k] + q * w;
    double* xr = x.re[k];
    double* xi = x.im[k];
    for (int l = 0; l < w; ++l) {
      const double value = surfaceResistance * row[l];
      xr[l] += value;
      xi[l] += value;
    }
  }
}

void AddFaceLossThrough(SplitMatrix& x, const RealMatrix& faceLoss, const SplitMatrix& t, double surfaceResistance,
                        SplitMatrix& product, int w) {
  // Starting w columns into row 0 but keeping the full row stride selects P12; product is
  // overwritten, so it must be neither x nor t.
  RealTimesSplit(ConstRealRows(faceLoss[0] + w, faceLoss.columns()), t, product, w);
  for (int k = 0; k < w; ++k) {
    const double* p11 = faceLoss[k];
    for (int l = 0; l < w; ++l) {
      // (1 + j) Rs (P11 - Q), Q = P12 t complex.
      const double re = p11[l] - product.re[k][l];
      const double im = -product.im[k][l];
      // With re = 3, im = 1 and Rs = 2 this adds 4 + 8j.
      x.re[k][l] += surfaceResistance * (re - im);
      x.im[k][l] += surfaceResistance * (re + im);
    }
  }
}

}  // namespace korvane
