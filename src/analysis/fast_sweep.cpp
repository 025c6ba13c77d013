#include "analysis/fast_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/rational_model.h"

namespace korvane {

namespace {

using Cplx = std::complex<double>;

// Exact points a piece starts from, and the most a piece fits before it is computed whole.
constexpr std::size_t kFirstPoints = 12;
constexpr int kMostSupport = 80;
// The models are fitted to their data this much closer than the sweep's tolerance.
constexpr double kFitMargin = 0.05;

// The variable a piece is fitted in: the frequency mapped onto [-1, 1]; with a cutoff below,
// sqrt(f - fc), above sqrt(fc - f), both acos of the frequency mapped onto [-1, 1] between them.
// Each makes the square-root branch points at the piece's ends regular.
std::vector<double> FittingVariable(std::span<const double> f, const SweepPiece& piece) {
  const double first = f[piece.begin];
  const double last = f[piece.end - 1];
  std::vector<double> x;
  x.reserve(piece.end - piece.begin);
  const bool below = piece.lowerBranch > 0.0;
  const bool above = piece.upperBranch > 0.0;
  for (std::size_t i = piece.begin; i < piece.end; ++i) {
    if (below && above) {
      const double t = (2.0 * f[i] - piece.lowerBranch - piece.upperBranch) / (piece.upperBranch - piece.lowerBranch);
      x.push_back(std::acos(std::clamp(t, -1.0, 1.0)));
    } else if (below) {
      x.push_back(std::sqrt((f[i] - piece.lowerBranch) / (last - piece.lowerBranch)));
    } else if (above) {
      x.push_back(std::sqrt((piece.upperBranch - f[i]) / (piece.upperBranch - first)));
    } else {
      x.push_back(last > first ? (2.0 * f[i] - first - last) / (last - first) : 0.0);
    }
  }
  return x;
}

double Scale(Cplx v) { return std::max(std::abs(v), kFastSweepFloor); }

class PieceSweep {
 public:
  PieceSweep(std::span<const double> frequencies, const SweepPiece& piece, int components, const ExactValues& exact,
             double tolerance, AdaptiveSweep& out)
      : piece_(piece),
        size_(piece.end - piece.begin),
        components_(static_cast<std::size_t>(components)),
        exact_(exact),
        tolerance_(tolerance),
        out_(out),
        x_(FittingVariable(frequencies, piece)) {}

  // Returns false when exact stopped the sweep.
  bool Run() {
    if (size_ <= 2 * kFirstPoints) return ComputeRest();
    std::vector<std::size_t> first;
    for (std::size_t k = 0; k < kFirstPoints; ++k) first.push_back(k * (size_ - 1) / (kFirstPoints - 1));
    if (!Compute(first)) return false;
    for (;;) {
      if (!AllFinite()) return ComputeRest();
      const std::vector<std::size_t> next = PointsToAdd();
      if (next.empty()) return true;
      if (2 * (samples_.size() + next.size()) > size_) return ComputeRest();
      if (!Compute(next)) return false;
    }
  }

 private:
  std::size_t Grid(std::size_t local) const { return piece_.begin + local; }
  std::span<Cplx> Values(std::size_t local) {
    return std::span<Cplx>(out_.values).subspan(Grid(local) * components_, components_);
  }

  bool Compute(std::vector<std::size_t> local) {
    std::sort(local.begin(), local.end());
    local.erase(std::unique(local.begin(), local.end()), local.end());
    std::vector<std::size_t> grid;
    for (std::size_t i : local) {
      if (!out_.exact[Grid(i)]) grid.push_back(Grid(i));
    }
    if (grid.empty()) return true;
    std::vector<Cplx> values(grid.size() * components_);
    if (!exact_(grid, values)) return false;
    for (std::size_t k = 0; k < grid.size(); ++k) {
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k * components_), components_,
                  out_.values.begin() + static_cast<std::ptrdiff_t>(grid[k] * components_));
      out_.exact[grid[k]] = true;
      samples_.push_back(grid[k] - piece_.begin);
    }
    out_.exactCount += static_cast<long long>(grid.size());
    std::sort(samples_.begin(), samples_.end());
    return true;
  }

  bool ComputeRest() {
    std::vector<std::size_t> all(size_);
    for (std::size_t i = 0; i < size_; ++i) all[i] = i;
    return Compute(all);
  }

  bool AllFinite() {
    for (std::size_t i : samples_) {
      for (const Cplx& v : Values(i)) {
        if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
      }
    }
    return true;
  }

  // The model of the exact points with index parity `parity` (0, 1), or of all of them (-1).
  RationalModel FitSamples(int parity) {
    RationalSamples s;
    s.components = static_cast<int>(components_);
    for (std::size_t k = 0; k < samples_.size(); ++k) {
      if (parity >= 0 && static_cast<int>(k % 2) != parity) continue;
      const std::size_t i = samples_[k];
      s.x.push_back(x_[i]);
      for (const Cplx& v : Values(i)) {
        s.values.push_back(v);
        s.scales.push_back(Scale(v));
      }
    }
    const int maxSupport = std::min(kMostSupport, static_cast<int>(s.x.size()) - 1);
    return RationalModel::Fit(s, kFitMargin * tolerance_, std::max(maxSupport, 1));
  }

  // Writes the full model at every grid point not computed exactly, and returns the grid points to
  // compute next: in each run of points failing the test, the one not yet exact that fails most (or,
  // for a run of exact points only, the middles of the gaps beside it).
  std::vector<std::size_t> PointsToAdd() {
    const RationalModel full = FitSamples(-1);
    const RationalModel halves[2] = {FitSamples(0), FitSamples(1)};
    std::vector<double> misfit(size_, 0.0);
    std::vector<Cplx> model(components_), half(components_);
    for (std::size_t i = 0; i < size_; ++i) {
      const bool isExact = out_.exact[Grid(i)];
      if (!isExact) {
        full.Evaluate(x_[i], model);
        std::copy(model.begin(), model.end(), Values(i).begin());
      }
      const std::span<const Cplx> reference = Values(i);
      for (const RationalModel& h : halves) {
        h.Evaluate(x_[i], half);
        for (std::size_t j = 0; j < components_; ++j) {
          const double e = std::abs(half[j] - reference[j]) / Scale(reference[j]);
          misfit[i] = std::isfinite(e) ? std::max(misfit[i], e) : std::numeric_limits<double>::infinity();
        }
      }
    }
    std::vector<std::size_t> next;
    const auto gapMiddle = [&](std::size_t exactPoint, bool up) {
      auto at = std::lower_bound(samples_.begin(), samples_.end(), exactPoint);
      if (up && at + 1 != samples_.end() && *(at + 1) > *at + 1) next.push_back((*at + *(at + 1)) / 2);
      if (!up && at != samples_.begin() && *(at - 1) + 1 < *at) next.push_back((*(at - 1) + *at) / 2);
    };
    for (std::size_t i = 0; i < size_;) {
      if (misfit[i] <= tolerance_) {
        ++i;
        continue;
      }
      std::size_t runEnd = i;
      std::size_t worst = size_;
      while (runEnd < size_ && misfit[runEnd] > tolerance_) {
        if (!out_.exact[Grid(runEnd)] && (worst == size_ || misfit[runEnd] > misfit[worst])) worst = runEnd;
        ++runEnd;
      }
      if (worst != size_) {
        next.push_back(worst);
      } else {
        gapMiddle(i, false);
        gapMiddle(runEnd - 1, true);
      }
      i = runEnd;
    }
    return next;
  }

  const SweepPiece& piece_;
  std::size_t size_;
  std::size_t components_;
  const ExactValues& exact_;
  double tolerance_;
  AdaptiveSweep& out_;
  std::vector<double> x_;
  std::vector<std::size_t> samples_;  // local indices of the exact points, ascending
};

}  // namespace

AdaptiveSweep SweepAdaptively(std::span<const double> frequencies, std::span<const SweepPiece> pieces, int components,
                              const ExactValues& exact, double tolerance) {
  AdaptiveSweep out;
  out.values.assign(frequencies.size() * static_cast<std::size_t>(components), Cplx{});
  out.exact.assign(frequencies.size(), false);
  for (const SweepPiece& piece : pieces) {
    if (piece.end <= piece.begin) continue;
    PieceSweep sweep(frequencies, piece, components, exact, tolerance, out);
    if (!sweep.Run()) {
      out.stopped = true;
      break;
    }
  }
  return out;
}

}  // namespace korvane
