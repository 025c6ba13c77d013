/*
 * Obtains design goals from two kinds of text: a structure's title line and a JSON coupling-matrix
 * file. Both are scanned left to right by small helpers that share a position and advance it past
 * what they accept. The JSON is not parsed as a whole: the key is searched for and the nested
 * array after it is read directly.
 */
#include "extract/target_matrix.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace korvane::extract {

namespace {

// Blanks are skipped here because from_chars accepts none in front of a number. On failure at
// stays on the first non-blank character.
bool ReadNumberAt(std::string_view text, std::size_t& at, double& value) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (ec != std::errc()) return false;
  at = static_cast<std::size_t>(end - text.data());
  return true;
}

// A mismatch consumes only blanks, so the caller can go on to test for another character at the
// same place, as the row loops do with a comma and then a closing bracket.
bool Expect(std::string_view text, std::size_t& at, char c) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<DesignTarget> DesignTargetOfTitle(std::string_view title) {
  constexpr std::string_view kStart = "KORVANE design: ";
  if (title.substr(0, kStart.size()) != kStart) return std::nullopt;
  DesignTarget target;
  std::size_t at = kStart.size();
  double order = 0.0;
  // The number ends at the hyphen, so "5-pole" gives 5 and leaves at on "-pole"; the lengths 27, 3
  // and 18 must match their literals exactly.
  if (!ReadNumberAt(title, at, order) || title.substr(at, 27) != "-pole Chebyshev band-pass, ") return std::nullopt;
  at += 27;
  double f1 = 0, f2 = 0, rl = 0;
  if (!ReadNumberAt(title, at, f1) || title.substr(at, 3) != " - ") return std::nullopt;
  at += 3;
  if (!ReadNumberAt(title, at, f2) || title.substr(at, 18) != " GHz, return loss ") return std::nullopt;
  at += 18;
  if (!ReadNumberAt(title, at, rl)) return std::nullopt;
  target.order = static_cast<int>(order);
  target.lowerEdgeHz = f1 * 1e9;
  target.upperEdgeHz = f2 * 1e9;
  target.returnLossDb = rl;
  return target;
}

bool ReadCouplingMatrixFile(const std::string& path, Eigen::MatrixXd& matrix, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  const std::size_t key = text.find("\"coupling_matrix\"");
  // When the key is absent this sum wraps round, which is harmless because npos is tested before
  // at is used.
  std::size_t at = key + 17;
  std::vector<std::vector<double>> rows;
  if (key == std::string::npos || !Expect(text, at, ':') || !Expect(text, at, '[')) {
    error = path + ": no \"coupling_matrix\": [[...], ...] in it";
    return false;
  }
  do {
    std::vector<double> row;
    if (!Expect(text, at, '[')) {
      error = path + ": \"coupling_matrix\" is not an array of rows of numbers";
      return false;
    }
    do {
      double value = 0.0;
      // from_chars also accepts "inf" and "nan", hence the separate finiteness test.
      if (!ReadNumberAt(text, at, value) || !std::isfinite(value)) {
        error = path + ": a value of \"coupling_matrix\" is not a finite number";
        return false;
      }
      row.push_back(value);
    } while (Expect(text, at, ','));
    if (!Expect(text, at, ']')) {
      error = path + ": a row of \"coupling_matrix\" is not closed";
      return false;
    }
    rows.push_back(row);
  } while (Expect(text, at, ','));
  const std::size_t n = rows.size();
  for (const auto& row : rows) {
    // Three rows are the least that hold two terminations and one resonator.
    if (row.size() != n || n < 3) {
      error = path + ": \"coupling_matrix\" is not square with 3 or more rows";
      return false;
    }
  }
  matrix.resize(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) matrix(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
  }
  // The tolerance is relative to the norm of the whole matrix, not to each entry.
  if (!matrix.isApprox(matrix.transpose(), 1e-9)) {
    error = path + ": \"coupling_matrix\" is not symmetric";
    return false;
  }
  return true;
}

}  // namespace korvane::extract
