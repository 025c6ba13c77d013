#include "tolerance/sample_table.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "base/number_syntax.h"
#include "base/replacement_file.h"
#include "model/structure_text.h"
#include "base/number_text.h"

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
  bool Any() const { return !list_.empty(); }
  std::vector<std::string> Take() {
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
  return ParseReal(text, pos, value) && pos == text.size();
}

bool ParseSampleNumber(std::string_view text, long long& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Where a sample was found.
struct Place {
  std::size_t part;
  long long line;
};

// Reads one row into record; returns false after adding its problem.
bool ReadRow(std::string_view line, const std::string& where, long long samples, const PerturbationPlan& plan,
             const Goals& goals, SampleRecord& record, ProblemList& problems) {
  const std::vector<std::string_view> fields = Fields(line);
  const std::size_t dimensions = plan.dimensions.size();
  const std::size_t expected = 2 + dimensions + goals.goals.size();
  if (fields.size() != expected) {
    problems.Add(where + ": " + std::to_string(fields.size()) + " fields, where this run's table has " +
                 std::to_string(expected));
    return false;
  }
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
  if (record.errors != DrawErrors(plan, static_cast<std::uint64_t>(record.sample))) {
    problems.Add(where + ": the errors of sample " + std::to_string(record.sample) +
                 " are not those that this run's seed and sigmas give it: the part comes from another run");
    return false;
  }
  const std::size_t first = 2 + dimensions;
  const bool empty = std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(first), fields.end(),
                                 [](std::string_view field) { return field.empty(); });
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

double GoalMargin(const Goal& goal, double worst) {
  return goal.bound == GoalBound::kAtMost ? goal.limit - worst : worst - goal.limit;
}

bool SampleMeetsGoals(const Goals& goals, const SampleRecord& record) {
  if (!record.analysed || record.worst.size() != goals.goals.size()) return false;
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    if (!(GoalMargin(goals.goals[g], record.worst[g]) >= 0.0)) return false;
  }
  return true;
}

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
    if (record.analysed && g < record.worst.size()) row += ShortestNumberText(record.worst[g]);
  }
  return row;
}

bool WriteSampleTable(const std::string& path, const PerturbationPlan& plan, const Goals& goals,
                      const std::vector<SampleRecord>& records, std::string& error) {
  ReplacementFile out;
  if (!out.Open(path)) {
    error = (out.readOnly() ? "cannot replace the read-only table " : "cannot create the table ") + path;
    return false;
  }
  out.Write(SampleTableHeader(plan, goals) + '\n');
  for (const SampleRecord& record : records) out.Write(SampleTableRow(goals, record) + '\n');
  if (!out.Commit()) {
    error = "cannot write the table " + path;
    return false;
  }
  return true;
}

MergedTables MergeSampleTables(const std::vector<std::string>& paths, long long samples, const PerturbationPlan& plan,
                               const Goals& goals, std::size_t maxProblems) {
  MergedTables merged;
  ProblemList problems(maxProblems);
  const std::string header = SampleTableHeader(plan, goals);
  std::vector<SampleRecord> records;
  std::vector<Place> places;
  for (std::size_t part = 0; part < paths.size(); ++part) {
    const std::string& path = paths[part];
    std::string text;
    if (!ReadWholeTextFile(path, text)) {
      problems.Add(path + ": cannot read the table");
      continue;
    }
    std::size_t pos = 0;
    long long lineNumber = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + pos, end - pos);
      pos = end + 1;
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string where = path + ": line " + std::to_string(lineNumber);
      if (lineNumber == 1) {
        if (line != header) {
          problems.Add(where + ": the columns are not those of this run's table (" + header + ")");
          break;
        }
        continue;
      }
      if (line.empty()) {
        if (pos >= text.size()) break;
        problems.Add(where + ": an empty line");
        continue;
      }
      SampleRecord record;
      if (!ReadRow(line, where, samples, plan, goals, record, problems)) continue;
      records.push_back(std::move(record));
      places.push_back({part, lineNumber});
    }
    if (lineNumber == 0) problems.Add(path + ": the table is empty (not even its header)");
  }

  // Each sample once: sort the rows by sample, then look for repeats and gaps.
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return records[a].sample < records[b].sample; });
  long long expected = 1;
  const auto where = [&](std::size_t i) { return paths[places[i].part] + " line " + std::to_string(places[i].line); };
  for (std::size_t k = 0; k < order.size(); ++k) {
    const long long sample = records[order[k]].sample;
    if (k > 0 && sample == records[order[k - 1]].sample) {
      problems.Add("sample " + std::to_string(sample) + " appears more than once: " + where(order[k - 1]) + " and " +
                   where(order[k]));
      continue;
    }
    if (sample > expected) problems.Add(Missing(expected, sample - 1, samples));
    expected = sample + 1;
  }
  if (expected <= samples) {
    problems.Add(Missing(expected, samples, samples));
  }
  if (problems.Any()) {
    merged.problems = problems.Take();
    return merged;
  }
  merged.records.reserve(records.size());
  for (const std::size_t i : order) merged.records.push_back(std::move(records[i]));
  return merged;
}

}  // namespace korvane
