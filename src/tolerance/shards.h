#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The most samples a run may have and the most shards it may be split into: with these the shard
// arithmetic stays within 64-bit integers.
inline constexpr long long kMaxSamples = 1000000000000LL;
inline constexpr long long kMaxShards = 1000000LL;

// Shard I of K (1 <= I <= K).
struct Shard {
  long long index = 1;
  long long count = 1;
};

// The samples first .. last (from 1, inclusive) of a run or a shard; empty when first > last.
struct SampleRange {
  long long first = 1;
  long long last = 0;
  long long Size() const { return last >= first ? last - first + 1 : 0; }
};

// Reads "I/K" (decimal, 1 <= I <= K <= kMaxShards). Returns nothing, with the reason in error, otherwise.
std::optional<Shard> ParseShard(std::string_view text, std::string& error);

// The samples of shard I of K of a run of samples: floor((I - 1) N / K) + 1 .. floor(I N / K). The
// shards 1 .. K partition 1 .. N, and their sizes differ by one at most.
SampleRange ShardSamples(long long samples, const Shard& shard);

}  // namespace korvane
