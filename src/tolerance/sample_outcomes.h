#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "tolerance/perturbation.h"
#include "tolerance/shards.h"

namespace korvane {

// What one sample of a tolerance run gave: its errors (mm, one per dimension of the plan) and, when it
// could be analysed, each goal's worst value.
struct SampleRecord {
  long long sample = 0;  // from 1
  bool analysed = false;
  std::vector<double> errors;
  std::vector<double> worst;  // one per goal when analysed, else empty
};

// Each goal's margin for its worst value (as GoalOutcome::margin).
double GoalMargin(const Goal& goal, double worst);

// True when the sample was analysed and meets every goal (every margin at least 0).
bool SampleMeetsGoals(const Goals& goals, const SampleRecord& record);

// What the report and the table need of each sample of a range, and no more: whether it is done and
// analysed, and each goal's worst value, kBytesPerSampleKept + 8 bytes a goal. The errors are not kept:
// DrawErrors gives them again from the sample's number. Distinct samples may be set from several threads
// at once.
class SampleOutcomes {
 public:
  // The bytes kept for each sample besides 8 for each goal.
  static constexpr std::uint64_t kBytesPerSampleKept = 1;

  SampleOutcomes() = default;
  // Room for every sample of range, none done yet. Throws std::bad_alloc when the memory cannot be had.
  SampleOutcomes(SampleRange range, std::size_t goalCount);

  const SampleRange& range() const { return range_; }
  std::size_t goalCount() const { return goalCount_; }

  // Sets sample's outcome (within the range): worst holds goalCount values when analysed.
  void Set(long long sample, bool analysed, std::span<const double> worst);
  // Sets the outcome of a record (its errors are not kept).
  void Set(const SampleRecord& record) { Set(record.sample, record.analysed, record.worst); }

  bool Done(long long sample) const { return State(sample) != kNotDone; }
  bool Analysed(long long sample) const { return State(sample) == kAnalysed; }
  // The goals' worst values of an analysed sample.
  std::span<const double> Worst(long long sample) const;
  // True when the sample was analysed and meets every goal.
  bool Meets(const Goals& goals, long long sample) const;
  long long DoneCount() const;

  // The record of a done sample, its errors drawn again by plan.
  SampleRecord Rebuild(const PerturbationPlan& plan, long long sample) const;
  // The records of the samples done, in sample order.
  std::vector<SampleRecord> Records(const PerturbationPlan& plan) const;

 private:
  enum : unsigned char { kNotDone = 0, kAnalysed = 1, kNotAnalysed = 2 };
  unsigned char State(long long sample) const { return state_[Index(sample)]; }
  std::size_t Index(long long sample) const { return static_cast<std::size_t>(sample - range_.first); }

  SampleRange range_;
  std::size_t goalCount_ = 0;
  std::vector<unsigned char> state_;
  std::vector<double> worst_;  // goalCount_ values a sample
};

// The bytes a run of `samples` samples against goalCount goals needs for its outcomes and its report
// (which sorts one goal's values at a time): kBytesPerSampleKept + 8 + 8 a goal for each sample.
std::uint64_t SampleMemoryBytes(long long samples, std::size_t goalCount);

// Empty when the outcomes of `samples` samples fit in the machine's memory, else why not, e.g.
// "the run keeps 25 bytes for each sample (9 + 8 for each of its 2 goals), 25.0 GB for 1000000000
// samples, more than this machine's 16.0 GB of memory".
std::string SampleMemoryProblem(long long samples, std::size_t goalCount);

}  // namespace korvane
