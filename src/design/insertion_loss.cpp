/*
 * Finds the loss at the band centre and the largest loss in the band from two analyses, one of the
 * centre alone and one of the sweep points between the band edges.
 */
#include "design/insertion_loss.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane::design {

bool PredictInsertionLoss(const FilterRequirements& requirements, const FilterGeometry& geometry,
                          const ResponseFunction& analyse, InsertionLossPrediction& prediction,
                          long long& frequencyPoints, std::string& error) {
  prediction = InsertionLossPrediction{};
  prediction.centreHz = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);
  // The centre first, then the sweep's points in the band, in increasing order for the analysis.
  std::vector<double> inBand;
  for (const double f : DesignSweepFrequencies(DesignFileSweep(requirements))) {
    if (f >= requirements.lowerEdgeHz && f <= requirements.upperEdgeHz) inBand.push_back(f);
  }
  std::vector<PointResponse> centre, band;
  frequencyPoints += 1 + static_cast<long long>(inBand.size());
  if (!analyse(geometry, {prediction.centreHz}, centre, error) || !analyse(geometry, inBand, band, error)) return false;
  // The floor keeps the logarithm finite when nothing is transmitted and caps the loss at 300 dB.
  const auto loss = [](const PointResponse& point) { return -20.0 * std::log10(std::max(std::abs(point.s21), 1e-15)); };
  prediction.centreDb = loss(centre[0]);
  // The centre opens the comparison, so it stands as the worst point when no sweep point lies in
  // the band. On equal losses the earlier point is kept.
  prediction.worstHz = prediction.centreHz;
  prediction.worstDb = prediction.centreDb;
  for (std::size_t i = 0; i < band.size(); ++i) {
    if (loss(band[i]) > prediction.worstDb) {
      prediction.worstDb = loss(band[i]);
      prediction.worstHz = inBand[i];
    }
  }
  return true;
}

}  // namespace korvane::design
