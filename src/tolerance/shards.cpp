/*
 * Turns the text I/K into a checked shard, and a shard into its inclusive range of samples.
 * ShardSamples checks nothing itself: it relies on the bounds that ParseShard enforces, a count of
 * at least 1 for the division and an index within the count.
 */
#include "tolerance/shards.h"

#include <charconv>

namespace korvane {

namespace {

bool ParseCount(std::string_view text, long long& value) {
  // from_chars accepts a leading minus sign, so a digit is required first; the test of the end
  // pointer below refuses trailing text, as in 8x.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::optional<Shard> ParseShard(std::string_view text, std::string& error) {
  const std::size_t slash = text.find('/');
  Shard shard;
  if (slash == std::string_view::npos || !ParseCount(text.substr(0, slash), shard.index) ||
      !ParseCount(text.substr(slash + 1), shard.count)) {
    error = std::string(1, '\'') + std::string(text) + "' is not of the form I/K (shard I of K, for example 2/8)";
    return std::nullopt;
  }
  if (shard.count < 1 || shard.count > kMaxShards) {
    error = "the shard count K of '" + std::string(text) + "' must be from 1 to " + std::to_string(kMaxShards);
    return std::nullopt;
  }
  if (shard.index < 1 || shard.index > shard.count) {
    error = "the shard number I of '" + std::string(text) + "' must be from 1 to its shard count " +
            std::to_string(shard.count);
    return std::nullopt;
  }
  return shard;
}

// Ten samples in three shards give 1..3, 4..6 and 7..10. With more shards than samples some are
// empty: shard 1 of 3 of two samples is 1..0.
SampleRange ShardSamples(long long samples, const Shard& shard) {
  // samples <= 1e12 and count <= 1e6 keep the products below 2^63.
  return {(shard.index - 1) * samples / shard.count + 1, shard.index * samples / shard.count};
}

}  // namespace korvane
