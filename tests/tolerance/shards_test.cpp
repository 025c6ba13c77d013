/*
 * Checks that 1-based samples split into K shards are covered exactly once, by shards whose sizes
 * differ by at most one, and that a text I/K is parsed or refused with a fitting message. The
 * ranges are tested by walking the shards in order, the parser by a table of bad texts.
 */
#include "tolerance/shards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using korvane::ParseShard;
using korvane::SampleRange;
using korvane::Shard;
using korvane::ShardSamples;

TEST(Shards, PartitionTheSamples) {
  for (const long long samples : {1LL, 2LL, 3LL, 7LL, 10LL, 100LL, 1001LL, korvane::kMaxSamples}) {
    for (const long long count : {1LL, 2LL, 3LL, 4LL, 7LL, 16LL, 1000LL}) {
      // The first sample not yet covered. Each shard must start there, which rules out gaps and
      // overlaps, and the final value samples + 1 rules out a lost tail. Empty shards need last =
      // first - 1: 1 sample over 2 shards gives 1 to 0, then 1 to 1.
      long long next = 1;
      long long smallest = samples, largest = 0;
      for (long long index = 1; index <= count; ++index) {
        const SampleRange range = ShardSamples(samples, {index, count});
        ASSERT_EQ(range.first, next) << samples << " " << index << "/" << count;
        next = range.last + 1;
        smallest = std::min(smallest, range.Size());
        largest = std::max(largest, range.Size());
      }
      EXPECT_EQ(next, samples + 1);
      EXPECT_LE(largest - smallest, 1);
    }
  }
  EXPECT_EQ(ShardSamples(10, {2, 3}).first, 4);  // floor(10 / 3) + 1
  EXPECT_EQ(ShardSamples(10, {2, 3}).last, 6);   // floor(20 / 3)
}

TEST(Shards, ParseIOfK) {
  std::string error;
  const std::optional<Shard> shard = ParseShard("3/8", error);
  ASSERT_TRUE(shard);
  EXPECT_EQ(shard->index, 3);
  EXPECT_EQ(shard->count, 8);
  struct Bad {
    const char* text;
    const char* message;
  };
  for (const Bad& bad : {Bad{"3", "is not of the form I/K"}, Bad{"a/2", "is not of the form I/K"},
                         Bad{"1/2x", "is not of the form I/K"}, Bad{"-1/2", "is not of the form I/K"},
                         Bad{"0/4", "the shard number I of '0/4' must be from 1 to its shard count 4"},
                         Bad{"5/4", "must be from 1 to its shard count 4"}, Bad{"1/0", "the shard count K"},
                         Bad{"1/2000000", "the shard count K"}}) {
    EXPECT_FALSE(ParseShard(bad.text, error)) << bad.text;
    EXPECT_THAT(error, testing::HasSubstr(bad.message)) << bad.text;
  }
}

}  // namespace
