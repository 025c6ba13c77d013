/*
 * Writes the outcomes of a tolerance run as a comma-separated table and merges such tables back
 * into one set of outcomes. Writing and merging share SampleTableHeader, so a part's columns are
 * compared with the very text a writer would produce. In a merge, ReadPart checks each part's
 * fingerprint, header and rows, and passes good rows to a callback that stores them.
 * MergeSampleTables then walks all sample numbers in order to find repeats and gaps, reading the
 * parts a second time only to locate repeats. Problems gather in one bounded list, and outcomes
 * are returned only when it is empty.
 */
#include "tolerance/sample_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "base/number_syntax.h"
#include "base/number_text.h"
#include "base/replacement_file.h"

namespace korvane {

namespace {

// The problems of a merge, bounded in number.
class ProblemList {
 public:
  explicit ProblemList(std::size_t limit) : limit_(limit) {}
  void Add(std::string text) {
    if (list_.size() < limit_) {
      list_.push_back(std::move(text));
    } else {
      ++more_;
    }
  }
  // Counts n problems that are left unlisted (they would come after the listed ones).
  void AddUnlisted(std::size_t n) { more_ += n; }
  bool Full() const { return list_.size() >= limit_; }
  bool Any() const { return !list_.empty() || more_ > 0; }
  std::vector<std::string> Take() {
    // This line comes on top of the limit: with a limit of 20 and 23 problems, 21 entries are
    // returned and the last one counts 3.
    if (more_ > 0) list_.push_back("... and " + std::to_string(more_) + " more problems");
    return std::move(list_);
  }

 private:
  std::size_t limit_;
  std::size_t more_ = 0;
  std::vector<std::string> list_;
};

// The fields of a line split at commas.
std::vector<std::string_view> Fields(std::string_view line) {
  // The views point into the caller's line and are valid only while its buffer is unchanged. Empty
  // fields are kept, so n commas give n + 1 fields: "7,0,," gives "7", "0" and two empty ones.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

bool ParseWholeReal(std::string_view text, double& value) {
  std::size_t pos = 0;
  // The position must reach the end of the text, so a number followed by other characters is
  // refused.
  return ParseReal(text, pos, value) && pos == text.size();
}

bool ParseSampleNumber(std::string_view text, long long& value) {
  // from_chars would accept a minus sign, so the first character must be a digit. Below, a number
  // too large for long long fails through ec, and trailing characters fail through ptr.
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Reads one row into record; returns false after adding its problem.
bool ReadRow(std::string_view line, const std::string& where, long long samples, const PerturbationPlan& plan,
             const Goals& goals, SampleRecord& record, ProblemList& problems) {
  const std::vector<std::string_view> fields = Fields(line);
  const std::size_t dimensions = plan.dimensions.size();
  // Sample number and pass come first, so 3 dimensions and 2 goals make 7 fields. The indexing
  // further down relies on this check.
  const std::size_t expected = 2 + dimensions + goals.goals.size();
  if (fields.size() != expected) {
    problems.Add(where + ": " + std::to_string(fields.size()) + " fields, where this run's table has " +
                 std::to_string(expected));
    return false;
  }
  // The range check also protects the merge, which uses the number as an index into its outcomes.
  if (!ParseSampleNumber(fields[0], record.sample) || record.sample < 1 || record.sample > samples) {
    problems.Add(where + ": '" + std::string(fields[0]) + "' is not a sample number of this run (1 to " +
                 std::to_string(samples) + ")");
    return false;
  }
  if (fields[1] != "0" && fields[1] != "1") {
    problems.Add(where + ": pass is '" + std::string(fields[1]) + "' (must be 1 or 0)");
    return false;
  }
  const bool pass = fields[1] == "1";
  record.errors.resize(dimensions);
  for (std::size_t j = 0; j < dimensions; ++j) {
    if (!ParseWholeReal(fields[2 + j], record.errors[j])) {
      problems.Add(where + ": the " + DimensionColumn(plan.dimensions[j]) + " field '" + std::string(fields[2 + j]) +
                   "' is not a number");
      return false;
    }
  }
  // Exact comparison of doubles works because the table holds each error in a form that reads back
  // to the same value. Rounding the errors when writing would make every such row fail here.
  if (record.errors != DrawErrors(plan, static_cast<std::uint64_t>(record.sample))) {
    problems.Add(where + ": the errors of sample " + std::to_string(record.sample) +
                 " are not those that this run's seed and sigmas give it: the part comes from another run");
    return false;
  }
  const std::size_t first = 2 + dimensions;
  const bool empty = std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(first), fields.end(),
                                 [](std::string_view field) { return field.empty(); });
  // Only a row whose goal fields are all empty counts as not analysed; once one is filled, each of
  // them must parse. Without goals all_of holds over nothing, so the second test keeps those
  // samples analysed.
  record.analysed = !empty || goals.goals.empty();
  record.worst.clear();
  if (record.analysed) {
    record.worst.resize(goals.goals.size());
    for (std::size_t g = 0; g < goals.goals.size(); ++g) {
      if (!ParseWholeReal(fields[first + g], record.worst[g])) {
        problems.Add(where + ": the worst value of goal " + std::to_string(g + 1) + ", '" +
                     std::string(fields[first + g]) + "', is not a number");
        return false;
      }
    }
  }
  // The pass flag is worked out again from the values just read, so an edited flag or value that
  // breaks the agreement is caught. A row that was not analysed can only have pass 0.
  if (pass != SampleMeetsGoals(goals, record)) {
    problems.Add(where + ": pass = " + std::string(fields[1]) + " of sample " + std::to_string(record.sample) +
                 " does not agree with its goal values");
    return false;
  }
  return true;
}

// "sample 7 of 100 is in no part" or "samples 7 to 12 of 100 are in no part".
std::string Missing(long long first, long long last, long long samples) {
  const std::string of = " of " + std::to_string(samples);
  if (first == last) return "sample " + std::to_string(first) + of + " is in no part";
  return "samples " + std::to_string(first) + " to " + std::to_string(last) + of + " are in no part";
}

}  // namespace

std::string SampleTableHeader(const PerturbationPlan& plan, const Goals& goals) {
  std::string header = "sample,pass";
  for (const Dimension& dimension : plan.dimensions) (header += ',') += DimensionColumn(dimension);
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    header += ",goal_" + std::to_string(g + 1) + "_" + std::string(GoalQuantityName(goals.goals[g].quantity));
  }
  return header;
}

std::string SampleTableRow(const Goals& goals, const SampleRecord& record) {
  std::string row = std::to_string(record.sample) + (SampleMeetsGoals(goals, record) ? ",1" : ",0");
  for (const double error : record.errors) (row += ',') += ShortestNumberText(error);
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    row += ",";
    // The comma is added even when the value is left out, which keeps the field count the same for
    // every sample.
    if (record.analysed && g < record.worst.size()) row += ShortestNumberText(record.worst[g]);
  }
  return row;
}

bool WriteSampleTable(const std::string& path, const std::string& fingerprintLine, const PerturbationPlan& plan,
                      const Goals& goals, const SampleOutcomes& outcomes, std::string& error) {
  ReplacementFile out;
  if (!out.Open(path)) {
    error = (out.readOnly() ? "cannot replace the read-only table " : "cannot create the table ") + path;
    return false;
  }
  out.Write(fingerprintLine + '\n' + SampleTableHeader(plan, goals) + '\n');
  const SampleRange range = outcomes.range();
  for (long long k = range.first; k <= range.last; ++k) {
    // Samples not done get no row, so a table may have gaps, which a merge reports as missing.
    // Rebuilding one record at a time keeps the errors of a single sample in memory.
    if (outcomes.Done(k)) out.Write(SampleTableRow(goals, outcomes.Rebuild(plan, k)) + '\n');
  }
  if (!out.Commit()) {
    error = "cannot write the table " + path;
    return false;
  }
  return true;
}

namespace {

// What every part of a merge is read against.
struct MergeContext {
  long long samples = 0;
  const PerturbationPlan* plan = nullptr;
  const Goals* goals = nullptr;
  const RunFingerprint* fingerprint = nullptr;
  std::string header;
  // The shard count of the first part whose fingerprint was read, and that part.
  std::optional<long long> shardCount;
  std::string shardCountPart;
};

// Reads one part a line at a time: its fingerprint, its columns and its rows; hands each good row to
// take with its line number. Returns false when its fingerprint keeps its rows from being read.
bool ReadPart(const std::string& path, MergeContext& context, ProblemList& problems,
              const std::function<void(const SampleRecord&, long long)>& take) {
  // Binary mode leaves line ends untranslated; a carriage return before the line feed is removed
  // below, so both styles of line end are read.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    problems.Add(path + ": cannot read the table");
    return true;
  }
  std::string text;
  long long lineNumber = 0;
  SampleRange shardRange;
  while (std::getline(in, text)) {
    ++lineNumber;
    // getline reaches the end of the file only when it finds no line feed first. A final line that
    // has one leaves eof unset, and the next getline then fails and ends the loop.
    const bool cut = in.eof();  // the last line, without its line break
    std::string_view line(text);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = path + ": line " + std::to_string(lineNumber);
    if (cut) {
      problems.Add(where + ": the last line has no line end: the table was cut short");
      break;
    }
    if (lineNumber == 1) {
      std::string error;
      const std::optional<TableFingerprint> table = ParseFingerprintLine(line, error);
      if (!table) {
        problems.Add(where + ": " + error);
        return false;
      }
      const std::string difference = FingerprintDifference(table->run, *context.fingerprint);
      if (!difference.empty()) {
        problems.Add(path + ": " + difference);
        return false;
      }
      // The first part whose fingerprint matches sets the shard count for the others, so the
      // message depends on the order of the paths.
      if (context.shardCount && *context.shardCount != table->shard.count) {
        problems.Add(path + ": it is shard " + std::to_string(table->shard.index) + " of " +
                     std::to_string(table->shard.count) + ", where " + context.shardCountPart + " is one of " +
                     std::to_string(*context.shardCount) + " shards");
        return false;
      }
      if (table->shard.count > context.samples) {
        problems.Add(path + ": it is shard " + std::to_string(table->shard.index) + " of " +
                     std::to_string(table->shard.count) + ", more shards than the run's " +
                     std::to_string(context.samples) + " samples");
        return false;
      }
      if (!context.shardCount) {
        context.shardCount = table->shard.count;
        context.shardCountPart = path;
      }
      // Rows are held to this range further down, so the first line must be accepted before any
      // row is read.
      shardRange = ShardSamples(context.samples, table->shard);
      continue;
    }
    if (lineNumber == 2) {
      if (line != context.header) {
        problems.Add(where + ": the columns are not those of this run's table (" + context.header + ")");
        // True here means the fingerprint was good: the merge goes on, and this part's samples are
        // reported missing unless another part holds them.
        return true;
      }
      continue;
    }
    if (line.empty()) {
      // One empty line at the very end of the file is accepted; peek tells it from an empty line
      // with more text after it, which is a problem.
      if (in.peek() == std::char_traits<char>::eof()) break;
      problems.Add(where + ": an empty line");
      continue;
    }
    SampleRecord record;
    // A bad row is skipped and reading continues, so one pass can report several problems of a
    // part.
    if (!ReadRow(line, where, context.samples, *context.plan, *context.goals, record, problems)) continue;
    if (record.sample < shardRange.first || record.sample > shardRange.last) {
      problems.Add(where + ": sample " + std::to_string(record.sample) + " is not one of its shard's samples (" +
                   std::to_string(shardRange.first) + " to " + std::to_string(shardRange.last) + ")");
      continue;
    }
    take(record, lineNumber);
  }
  if (lineNumber == 0) problems.Add(path + ": the table is empty (not even its header)");
  return true;
}

}  // namespace

MergedTables MergeSampleTables(const std::vector<std::string>& paths, long long samples, const PerturbationPlan& plan,
                               const Goals& goals, const RunFingerprint& fingerprint, std::size_t maxProblems) {
  MergedTables merged;
  ProblemList problems(maxProblems);
  MergeContext context{samples, &plan, &goals, &fingerprint, SampleTableHeader(plan, goals), std::nullopt, {}};
  SampleOutcomes outcomes({1, samples}, goals.goals.size());
  // The repeated samples: how many rows repeat one, and the smallest samples repeated (at most
  // maxProblems of them, each listed with its places after a second reading).
  std::size_t repeatedRows = 0;
  std::map<long long, std::vector<std::string>> repeated;
  bool fingerprintsAgree = true;
  for (const std::string& path : paths) {
    // ReadPart stands to the left of && so that every part is read, and its problems listed, even
    // after an earlier fingerprint has failed.
    fingerprintsAgree = ReadPart(path, context, problems, [&](const SampleRecord& record, long long) {
                          if (!outcomes.Done(record.sample)) {
                            outcomes.Set(record);
                            return;
                          }
                          // The first row of a sample is kept and later ones are only counted.
                          // Dropping the largest key bounds the map; a dropped sample that turns
                          // up again is larger than all those kept and is dropped again.
                          ++repeatedRows;
                          repeated[record.sample];
                          if (repeated.size() > maxProblems) repeated.erase(std::prev(repeated.end()));
                        }) &&
                        fingerprintsAgree;
  }
  // Parts of other runs: their rows are not compared.
  if (!fingerprintsAgree) {
    merged.problems = problems.Take();
    return merged;
  }
  if (!repeated.empty()) {
    // Where each listed repeated sample is, in the order of the parts and their lines.
    MergeContext again = context;
    // The second reading starts without a shard count, as the first did, so it accepts the same
    // rows. Its problems go to a list with limit 0, because they have already been reported.
    again.shardCount.reset();
    ProblemList ignored(0);
    for (const std::string& path : paths) {
      ReadPart(path, again, ignored, [&](const SampleRecord& record, long long line) {
        const auto found = repeated.find(record.sample);
        if (found != repeated.end()) found->second.push_back(path + " line " + std::to_string(line));
      });
    }
  }

  // Each sample once: in sample order, the repeats and the gaps.
  std::size_t repeatsListed = 0;
  auto next = repeated.begin();
  long long expected = 1;
  while (expected <= samples) {
    if (outcomes.Done(expected)) {
      // A repeated sample is also a done one, and both the map and this walk go upwards, so next
      // never falls behind expected.
      if (next != repeated.end() && next->first == expected) {
        const std::vector<std::string>& places = next->second;
        // Each neighbouring pair of places gives one problem: three rows of a sample give two,
        // matching the two counted in repeatedRows.
        for (std::size_t i = 1; i < places.size(); ++i) {
          problems.Add("sample " + std::to_string(expected) + " appears more than once: " + places[i - 1] + " and " +
                       places[i]);
          ++repeatsListed;
        }
        ++next;
      }
      ++expected;
      continue;
    }
    // A run of missing samples becomes one problem: if 7 to 12 are missing, last stops at 12 and
    // the walk resumes at 13.
    long long last = expected;
    while (last < samples && !outcomes.Done(last + 1)) ++last;
    problems.Add(Missing(expected, last, samples));
    expected = last + 1;
  }
  // Repeats of samples dropped from the map were never passed to Add. With 30 samples appearing
  // twice and 20 of them kept, the other 10 are counted here.
  if (repeatedRows > repeatsListed) problems.AddUnlisted(repeatedRows - repeatsListed);
  if (problems.Any()) {
    merged.problems = problems.Take();
    return merged;
  }
  merged.outcomes = std::move(outcomes);
  return merged;
}

}  // namespace korvane
