#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "extract/coupling_matrix.h"
#include "extract/matrix_refinement.h"
#include "extract/rational_model.h"
#include "analysis/two_port_response.h"

namespace korvane::extract {

// The orders an extraction takes: beyond the largest the polynomial fit loses its accuracy.
inline constexpr int kLowestOrder = 1;
inline constexpr int kHighestOrder = 14;

// What an extraction is asked for.
struct ExtractionSettings {
  int order = 0;             // resonators
  double bandLowHz = 0.0;    // the band the matrix is normalised to
  double bandHighHz = 0.0;
  std::optional<double> fitLowHz, fitHighHz;  // the fit band; by default the band widened by its width on each side
};

// The fewest points the fit band must hold for an order: four per resonator and ten more.
int FewestFitPoints(int order);

// An extracted coupling matrix and the steps to it.
struct Extraction {
  NormalisedBand band;
  double fitLowHz = 0.0, fitHighHz = 0.0;  // as used (the default fit band clipped to the data)
  int fitPoints = 0;
  RationalModel rational;                                  // the Cauchy fit, lossless
  std::vector<std::complex<double>> poles;                 // roots of E, in s = j Omega
  std::vector<std::complex<double>> reflectionZeros;       // roots of F11
  std::vector<std::complex<double>> transmissionZeros;     // roots of P (none for an all-pole fit)
  Eigen::MatrixXd transversal;                             // from the rational model
  Eigen::MatrixXd folded;                                  // the transversal matrix folded
  RefinedMatrix refined;                                   // the in-line matrix fitted to the samples
  Eigen::MatrixXd matrix;                                  // refined, main line positive: the result
  std::vector<double> resonatorFrequencyHz;                // where each resonator tunes: Omega = -M(k, k)
  double externalQ[2] = {0.0, 0.0};                        // at port 1 and port 2: 1 / (FBW M^2)
  std::optional<double> unloadedQ;                         // 1 / (FBW d) when the fit finds a dissipation
};

// The samples of data within lowHz .. highHz, in Omega of band, S21 the mean of S21 and S12.
NormalisedSamples SamplesIn(const TwoPortResponse& data, const NormalisedBand& band, double lowHz, double highHz);

// Extracts the in-line coupling matrix of data. False with error (what is wrong, naming the option)
// for an order out of range, a band or fit band outside the data or reversed, too few points in the
// fit band, or a fit that does not converge to a matrix.
bool ExtractCouplingMatrix(const TwoPortResponse& data, const ExtractionSettings& settings, Extraction& result,
                           std::string& error);

}  // namespace korvane::extract
