#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/frequency_point.h"

namespace korvane {

// The points of a response, read back by index: held in memory, or kept in a temporary file while a
// sweep too long to hold is written point by point. The 2-port writers read their points from one.
class PointStore {
 public:
  virtual ~PointStore() = default;
  virtual std::size_t size() const = 0;
  // Copies count points from first on into out. False when they cannot be read back.
  virtual bool Read(std::size_t first, std::size_t count, PointResult* out) const = 0;
};

// Points held by the caller.
class HeldPoints final : public PointStore {
 public:
  explicit HeldPoints(std::span<const PointResult> points) : points_(points) {}
  std::size_t size() const override { return points_.size(); }
  bool Read(std::size_t first, std::size_t count, PointResult* out) const override;

 private:
  std::span<const PointResult> points_;
};

// Points appended one at a time to a temporary file in the folder of a given path (else in the
// system's temporary folder), removed from its folder as soon as it is made, so nothing is left behind;
// only a block of points is in memory at a time.
class SpilledPoints final : public PointStore {
 public:
  explicit SpilledPoints(const std::string& besidePath);
  ~SpilledPoints() override;
  SpilledPoints(const SpilledPoints&) = delete;
  SpilledPoints& operator=(const SpilledPoints&) = delete;

  void Append(const PointResult& point);
  // Writes out what is buffered. False when a point could not be stored (no temporary file, a full disk).
  bool Flush();
  std::size_t size() const override { return count_; }
  bool Read(std::size_t first, std::size_t count, PointResult* out) const override;

 private:
  int descriptor_ = -1;
  bool failed_ = false;
  std::size_t count_ = 0;
  std::vector<PointResult> pending_;
};

// Reads a store's points through a block of them, forward or backward, so that a long sweep is read
// with few system calls.
class PointReader {
 public:
  explicit PointReader(const PointStore& store) : store_(store) {}
  // Point i (< store.size()); its block is read so that the points after it (or, backward, before it)
  // come next. Null when the store cannot be read; failed() then tells so.
  const PointResult* At(std::size_t i, bool backward = false);
  bool failed() const { return failed_; }

 private:
  const PointStore& store_;
  std::vector<PointResult> block_;
  std::size_t blockStart_ = 0;
  bool failed_ = false;
};

}  // namespace korvane
