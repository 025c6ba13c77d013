/*
 * Renders a finished extraction either as aligned text on a stream or as one JSON string. The
 * number of resonators is taken from the result matrix as its rows less two, for the source and
 * load nodes. Frequencies are held in Hz and scaled to GHz or MHz at the point of output. The
 * small helpers fix number format, padding and node names, so the tables share one look. The
 * extraction passed in is only read.
 */
#include "extract/extraction_report.h"

#include <cmath>

#include "base/number_text.h"

namespace korvane::extract {

namespace {

std::string Fixed(double value, int decimals) { return ReportNumberText(value, decimals); }

// JSON has no notation for infinity or NaN, so such a value, for instance the external Q of a zero
// coupling, becomes null.
std::string Json(double value) { return std::isfinite(value) ? ShortestNumberText(value) : "null"; }

// Aligns to the right. Text longer than width is kept whole, so a large number pushes its row out
// of line but loses no digits.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// For size 6 the names run S, 1, 2, 3, 4, L.
std::string NodeName(Eigen::Index k, Eigen::Index size) {
  if (k == 0) return "S";
  if (k == size - 1) return "L";
  return std::to_string(k);
}

void PrintMatrix(std::ostream& out, const Eigen::MatrixXd& m) {
  // Six blanks match the row label, four characters wide, and the two spaces after it.
  out << "      ";
  for (Eigen::Index j = 0; j < m.cols(); ++j) out << Padded(NodeName(j, m.cols()), 9);
  out << "\n";
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    out << Padded(NodeName(i, m.rows()), 4) << "  ";
    // Entries below 5e-7 in magnitude are replaced by a plain zero, so rounding residue such as
    // -2e-17 brings no minus sign into the table.
    for (Eigen::Index j = 0; j < m.cols(); ++j) out << Padded(Fixed(std::abs(m(i, j)) < 5e-7 ? 0.0 : m(i, j), 5), 9);
    out << "\n";
  }
}

// Writes an array of rows, one row to a line. The separator goes before every row but the first,
// so no comma trails, and a matrix without rows gives [].
std::string JsonMatrix(const Eigen::MatrixXd& m) {
  std::string text = "[";
  for (Eigen::Index i = 0; i < m.rows(); ++i) {
    text += i ? ",\n    [" : "\n    [";
    for (Eigen::Index j = 0; j < m.cols(); ++j) text += (j ? ", " : "") + Json(m(i, j));
    text += "]";
  }
  return text + "]";
}

// JSON has no complex type, so each value becomes a pair [real, imaginary]; an empty list gives
// [].
std::string JsonComplexList(const std::vector<std::complex<double>>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += (i ? ", [" : "[") + Json(values[i].real()) + ", " + Json(values[i].imag()) + "]";
  }
  return text + "]";
}

// The sign of the imaginary part is written as the operator and its magnitude after it: -0.1 -
// 1.2j comes out as "-0.10000 - 1.20000j", not with "+ -".
std::string RootText(std::complex<double> s) {
  return Fixed(s.real(), 5) + (s.imag() < 0 ? " - " : " + ") + Fixed(std::abs(s.imag()), 5) + "j";
}

}  // namespace

// Expects an extraction that succeeded: the order comes from e.matrix, and resonatorFrequencyHz
// must hold an entry for each resonator.
void PrintExtractionReport(std::ostream& out, const std::string& source, const Extraction& e) {
  const int n = static_cast<int>(e.matrix.rows()) - 2;
  out << "KORVANE coupling-matrix extraction of " << source << ": " << n << " resonators\n";
  out << "band f0 " << Fixed(e.band.centreHz * 1e-9, 6) << " GHz, bandwidth " << Fixed(e.band.bandwidthHz * 1e-9, 6)
      << " GHz (FBW " << Fixed(e.band.Fractional(), 5) << "); fit over " << Fixed(e.fitLowHz * 1e-9, 6) << " - "
      << Fixed(e.fitHighHz * 1e-9, 6) << " GHz, " << e.fitPoints << " points\n";
  out << "port lines: phase " << Fixed(e.refined.loading.port1.phase, 4) << " / " << Fixed(e.refined.loading.port2.phase, 4)
      << " rad, delay " << Fixed(e.refined.loading.port1.delay, 4) << " / " << Fixed(e.refined.loading.port2.delay, 4)
      << " rad per half bandwidth (port 1 / port 2), removed\n";
  out << "rational model (Cauchy): rms error " << Fixed(e.rational.rmsError, 6) << "\n  poles (s = j Omega):";
  for (const auto& p : e.poles) out << "  " << RootText(p);
  out << "\n  reflection zeros:";
  for (const auto& z : e.reflectionZeros) out << "  " << RootText(z);
  out << "\n  transmission zeros: " << (e.transmissionZeros.empty() ? "none (all-pole)" : "") << "\n";
  out << "\ntransversal matrix\n";
  PrintMatrix(out, e.transversal);
  out << "\nfolded matrix\n";
  PrintMatrix(out, e.folded);
  out << "\nin-line matrix fitted to the data (rms error " << Fixed(e.refined.rmsError, 6) << ", "
      << e.refined.iterations << " iterations)\n";
  PrintMatrix(out, e.matrix);
  out << "\nresonator  frequency (GHz)  M(k,k)\n";
  for (int k = 1; k <= n; ++k) {
    // Resonator k sits at row k of the matrix, because row 0 is the source, but at index k - 1 of
    // the frequency list.
    out << Padded(std::to_string(k), 9) << Padded(Fixed(e.resonatorFrequencyHz[static_cast<std::size_t>(k - 1)] * 1e-9, 6), 17)
        << Padded(Fixed(e.matrix(k, k), 5), 10) << "\n";
  }
  out << "external Q: port 1 " << Fixed(e.externalQ[0], 3) << ", port 2 " << Fixed(e.externalQ[1], 3) << "\n";
  // An unset value means the fitted dissipation did not stand out from its standard error, which
  // differs from a measured Q of zero.
  if (e.unloadedQ) {
    out << "unloaded Q: " << Fixed(*e.unloadedQ, 1) << "\n";
  } else {
    out << "unloaded Q: no dissipation found (lossless within the fit)\n";
  }
}

// The target is indexed with the extraction's node numbers, so it must have the same size and node
// order. Values are compared with their signs, so its main line should be positive like the
// extracted one.
void PrintDeviation(std::ostream& out, const Extraction& e, const Eigen::MatrixXd& target) {
  const Eigen::Index n = e.matrix.rows() - 2;
  out << "\ncoupling   extracted     target  deviation\n";
  // Main line from S-1 to n-L, n + 1 couplings in all. An extracted 0.95 against a target of 1
  // shows -0.05 and -5 %; the percentage is left out for a zero target, where it has no meaning.
  for (Eigen::Index k = 0; k <= n; ++k) {
    const double x = e.matrix(k, k + 1), t = target(k, k + 1);
    out << Padded(NodeName(k, n + 2) + "-" + NodeName(k + 1, n + 2), 8) << Padded(Fixed(x, 5), 12)
        << Padded(Fixed(t, 5), 11) << Padded(Fixed(x - t, 5), 11)
        << (t != 0.0 ? "  (" + Fixed(100.0 * (x - t) / t, 2) + " %)" : "") << "\n";
  }
  // Cross couplings: j starts at i + 2 since the diagonal and main line have their own rows, and
  // the upper half suffices for a symmetric matrix. The fitted matrix is in-line, so a cross
  // coupling in the target shows up here with its full value as the deviation.
  for (Eigen::Index i = 0; i < n + 2; ++i) {
    for (Eigen::Index j = i + 2; j < n + 2; ++j) {
      if (std::abs(target(i, j)) > 0.0 || std::abs(e.matrix(i, j)) > 0.0) {
        out << Padded(NodeName(i, n + 2) + "-" + NodeName(j, n + 2), 8) << Padded(Fixed(e.matrix(i, j), 5), 12)
            << Padded(Fixed(target(i, j), 5), 11) << Padded(Fixed(e.matrix(i, j) - target(i, j), 5), 11) << "\n";
      }
    }
  }
  out << "resonator  M(k,k)     target  deviation  frequency offset (MHz)\n";
  for (Eigen::Index k = 1; k <= n; ++k) {
    const double x = e.matrix(k, k), t = target(k, k);
    // A resonator tunes at Omega = -M(k, k), hence the minus signs. A positive offset means the
    // extracted resonator lies above its target frequency.
    const double offset = e.band.FrequencyAt(-x) - e.band.FrequencyAt(-t);
    out << Padded(std::to_string(k), 8) << Padded(Fixed(x, 5), 12) << Padded(Fixed(t, 5), 11)
        << Padded(Fixed(x - t, 5), 11) << Padded(Fixed(offset * 1e-6, 3), 12) << "\n";
  }
}

void PrintTuning(std::ostream& out, const std::vector<TuningDimension>& dims) {
  out << "\ntuning: section  dimension    now (mm)  change (mm)  set to (mm)\n";
  for (const TuningDimension& d : dims) {
    // The last column is the sum of the two before it: 10 mm with a change of -0.05 mm is set to
    // 9.95 mm. An empty list prints the heading alone.
    out << Padded(std::to_string(d.section), 15) << "  " << (d.width ? "iris width " : "cavity length")
        << Padded(Fixed(d.valueMm, 4), 10) << Padded(Fixed(d.changeMm, 4), 13) << Padded(Fixed(d.valueMm + d.changeMm, 4), 13)
        << "\n";
  }
}

// target and tuning may be null, and then their keys are absent. An empty tuning list still writes
// its key, with an empty array.
std::string ExtractionJson(const Extraction& e, const Eigen::MatrixXd* target,
                           const std::vector<TuningDimension>* tuning) {
  const int n = static_cast<int>(e.matrix.rows()) - 2;
  std::string text = "{\n  \"order\": " + std::to_string(n) + ",\n";
  // The band edges are not stored in the extraction, so they are recovered from the mapping at
  // Omega = -1 and +1.
  text += "  \"band_ghz\": [" + Json(e.band.FrequencyAt(-1.0) * 1e-9) + ", " + Json(e.band.FrequencyAt(1.0) * 1e-9) + "],\n";
  text += "  \"centre_frequency_ghz\": " + Json(e.band.centreHz * 1e-9) + ",\n";
  text += "  \"bandwidth_ghz\": " + Json(e.band.bandwidthHz * 1e-9) + ",\n";
  text += "  \"fit_band_ghz\": [" + Json(e.fitLowHz * 1e-9) + ", " + Json(e.fitHighHz * 1e-9) + "],\n";
  text += "  \"fit_points\": " + std::to_string(e.fitPoints) + ",\n";
  text += "  \"coupling_matrix\": " + JsonMatrix(e.matrix) + ",\n";
  text += "  \"coupling_uncertainty\": " + JsonMatrix(e.refined.uncertainty.cwiseAbs()) + ",\n";
  text += "  \"resonator_frequencies_ghz\": [";
  for (int k = 0; k < n; ++k) text += (k ? ", " : "") + Json(e.resonatorFrequencyHz[static_cast<std::size_t>(k)] * 1e-9);
  text += "],\n  \"external_q\": [" + Json(e.externalQ[0]) + ", " + Json(e.externalQ[1]) + "],\n";
  text += "  \"unloaded_q\": " + (e.unloadedQ ? Json(*e.unloadedQ) : std::string("null")) + ",\n";
  text += "  \"rms_error\": " + Json(e.refined.rmsError) + ",\n";
  text += "  \"port_phase_rad\": [" + Json(e.refined.loading.port1.phase) + ", " + Json(e.refined.loading.port2.phase) + "],\n";
  text += "  \"port_delay_rad\": [" + Json(e.refined.loading.port1.delay) + ", " + Json(e.refined.loading.port2.delay) + "],\n";
  text += "  \"poles\": " + JsonComplexList(e.poles) + ",\n";
  text += "  \"reflection_zeros\": " + JsonComplexList(e.reflectionZeros) + ",\n";
  text += "  \"transversal_matrix\": " + JsonMatrix(e.transversal) + ",\n";
  // The last fixed key ends without a comma; each optional block below brings its own in front, so
  // every combination stays valid JSON.
  text += "  \"folded_matrix\": " + JsonMatrix(e.folded);
  if (target) text += ",\n  \"target_matrix\": " + JsonMatrix(*target);
  if (tuning) {
    text += ",\n  \"tuning\": [";
    for (std::size_t i = 0; i < tuning->size(); ++i) {
      const TuningDimension& d = (*tuning)[i];
      // The std::string wrapper is needed because two character literals cannot be joined with +.
      text += std::string(i ? "," : "") + "\n    {\"section\": " + std::to_string(d.section) + ", \"dimension\": \"" +
              (d.width ? "width" : "length") + "\", \"value_mm\": " + Json(d.valueMm) + ", \"change_mm\": " +
              Json(d.changeMm) + "}";
    }
    text += "]";
  }
  return text + "\n}\n";
}

}  // namespace korvane::extract
