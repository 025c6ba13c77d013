/*
 * Stores the results of tolerance samples in two flat arrays, one state byte per sample and one
 * row of goal values per sample, and turns them back into full records on request. Set fills a
 * sample's slots, the queries read them, and Rebuild adds the errors by drawing them again from
 * the plan. The memory functions work out the cost of this storage for a given sample count
 * without allocating it.
 */
#include "tolerance/sample_outcomes.h"

#include <string>

#include "base/machine_memory.h"
#include "base/number_text.h"

namespace korvane {

// The sign is positive on the good side of the limit: a limit of -20 with a worst value of -23
// gives 3 for kAtMost and -3 otherwise.
double GoalMargin(const Goal& goal, double worst) {
  return goal.bound == GoalBound::kAtMost ? goal.limit - worst : worst - goal.limit;
}

bool SampleMeetsGoals(const Goals& goals, const SampleRecord& record) {
  if (!record.analysed || record.worst.size() != goals.goals.size()) return false;
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    // The negated >= makes a NaN margin fail the goal, while a margin of exactly 0 passes.
    if (!(GoalMargin(goals.goals[g], record.worst[g]) >= 0.0)) return false;
  }
  return true;
}

SampleOutcomes::SampleOutcomes(SampleRange range, std::size_t goalCount)
    : range_(range),
      goalCount_(goalCount),
      state_(static_cast<std::size_t>(range.Size()), kNotDone),
      worst_(static_cast<std::size_t>(range.Size()) * goalCount, 0.0) {}

// Distinct samples write distinct elements of both vectors, so threads need no lock here; reading
// a sample while it is being set is still a data race.
void SampleOutcomes::Set(long long sample, bool analysed, std::span<const double> worst) {
  const std::size_t index = Index(sample);
  state_[index] = analysed ? kAnalysed : kNotAnalysed;
  if (!analysed) return;
  for (std::size_t g = 0; g < goalCount_ && g < worst.size(); ++g) worst_[index * goalCount_ + g] = worst[g];
}

// The span points into worst_ and lasts only as long as that storage. With range_.first 101 and 2
// goals, sample 103 has index 2 and reads elements 4 and 5.
std::span<const double> SampleOutcomes::Worst(long long sample) const {
  return std::span<const double>(worst_).subspan(Index(sample) * goalCount_, goalCount_);
}

bool SampleOutcomes::Meets(const Goals& goals, long long sample) const {
  if (!Analysed(sample) || goals.goals.size() != goalCount_) return false;
  const std::span<const double> worst = Worst(sample);
  for (std::size_t g = 0; g < goalCount_; ++g) {
    if (!(GoalMargin(goals.goals[g], worst[g]) >= 0.0)) return false;
  }
  return true;
}

long long SampleOutcomes::DoneCount() const {
  long long done = 0;
  for (const unsigned char state : state_) done += state != kNotDone;
  return done;
}

// plan must be the one the sample was run with, or the errors will not belong to the stored
// values.
SampleRecord SampleOutcomes::Rebuild(const PerturbationPlan& plan, long long sample) const {
  SampleRecord record;
  record.sample = sample;
  record.analysed = Analysed(sample);
  record.errors = DrawErrors(plan, static_cast<std::uint64_t>(sample));
  if (record.analysed) {
    const std::span<const double> worst = Worst(sample);
    record.worst.assign(worst.begin(), worst.end());
  }
  return record;
}

std::vector<SampleRecord> SampleOutcomes::Records(const PerturbationPlan& plan) const {
  std::vector<SampleRecord> records;
  for (long long sample = range_.first; sample <= range_.last; ++sample) {
    if (Done(sample)) records.push_back(Rebuild(plan, sample));
  }
  return records;
}

std::uint64_t SampleMemoryBytes(long long samples, std::size_t goalCount) {
  const std::uint64_t each = SampleOutcomes::kBytesPerSampleKept + 8 + 8 * static_cast<std::uint64_t>(goalCount);
  const std::uint64_t count = samples > 0 ? static_cast<std::uint64_t>(samples) : 0;
  // samples <= 1e12 and a few thousand goals at most keep the product within 64 bits.
  return count * each;
}

namespace {

std::string Gigabytes(std::uint64_t bytes) { return FixedNumberText(static_cast<double>(bytes) / 1e9, 1) + " GB"; }

}  // namespace

std::string SampleMemoryProblem(long long samples, std::size_t goalCount) {
  const std::uint64_t machine = PhysicalMemoryBytes();
  const std::uint64_t needed = SampleMemoryBytes(samples, goalCount);
  // A memory size of 0 turns the check off.
  if (machine == 0 || needed <= machine) return {};
  const std::uint64_t each = SampleMemoryBytes(1, goalCount);
  return "the run keeps " + std::to_string(each) + " bytes for each sample (" +
         std::to_string(SampleOutcomes::kBytesPerSampleKept + 8) + " + 8 for each of its " + std::to_string(goalCount) +
         (goalCount == 1 ? " goal), " : " goals), ") + Gigabytes(needed) + " for " + std::to_string(samples) +
         " samples, more than this machine's " + Gigabytes(machine) + " of memory";
}

}  // namespace korvane
