/*
 * Writes, reads and compares the line that ties a tolerance table to the inputs of its run.
 * MakeRunFingerprint turns the inputs into ordered name and value fields, FingerprintLine joins
 * them and adds the shard, and ParseFingerprintLine takes such a line apart again, with the shard
 * held separately. FingerprintDifference then compares the fields by position, so the order in
 * which they are made is part of the format.
 */
#include "tolerance/table_fingerprint.h"

#include "base/number_text.h"
#include "base/version.h"
#include "model/extended_counts.h"

namespace korvane {

namespace {

constexpr std::string_view kLinePrefix = "# korvane tolerance table: ";
constexpr std::string_view kSeparator = "; ";

std::string SigmaText(const std::optional<double>& sigma) { return sigma ? ShortestNumberText(*sigma) : "none"; }

// What a field is, in the words of a message: "another seed (7; this run's: 8)".
std::string Describe(const FingerprintField& table, const FingerprintField& run) {
  // The values of these two fields are hashes, which would tell a reader nothing, so the message
  // leaves them out.
  if (table.name == "structure") return "it was made from another structure file";
  if (table.name == "goals") return "it was made with another goals file";
  std::string what = table.name;
  if (table.name == "version") what = "version of korvane";
  if (table.name == "samples") what = "sample count";
  if (table.name == "errors") what = "kind of errors";
  // rfind with position 0 tests for the prefix only. The two dashes turn the field name into an
  // option name, so sigma-width is reported as --sigma-width.
  if (table.name.rfind("sigma-", 0) == 0) what = "--" + table.name;
  if (table.name == "analysis") what = "analysis";
  return "it was made with another " + what + " (" + table.value + "; this run's: " + run.value + ")";
}

}  // namespace

RunFingerprint MakeRunFingerprint(const FingerprintInputs& inputs) {
  std::string analysis = "default";
  // Counts enter the text only for the extended analysis; without it the field stays at default,
  // with the fast-sweep tolerance after it if that sweep is on.
  if (inputs.run.extended) {
    analysis = "extended";
    if (inputs.run.counts) analysis += " counts " + AnalysisCountsText(*inputs.run.counts);
  }
  // Fitted points differ from exact ones within the tolerance: a table is merged only with its own kind.
  if (inputs.run.fastSweep) analysis += " fast-sweep " + ShortestNumberText(inputs.run.fastSweepTolerance);
  // Describe and ParseFingerprintLine know some field names as literal text, and
  // FingerprintDifference compares by position, so renaming, adding or moving a field here makes
  // tables with the former layout count as different.
  return {{"version", kKorvaneVersion},
          {"structure", "sha256 " + inputs.structureSha256},
          {"goals", "sha256 " + inputs.goalsSha256},
          {"samples", std::to_string(inputs.samples)},
          {"seed", std::to_string(inputs.settings.seed)},
          {"errors", inputs.settings.uniform ? "uniform" : "normal"},
          {"sigma-width", SigmaText(inputs.settings.sigmaWidthMm)},
          {"sigma-length", SigmaText(inputs.settings.sigmaLengthMm)},
          {"sigma-offset", SigmaText(inputs.settings.sigmaOffsetMm)},
          {"analysis", analysis}};
}

std::string FingerprintText(const RunFingerprint& fingerprint) {
  std::string text(kLinePrefix);
  for (std::size_t i = 0; i < fingerprint.size(); ++i) {
    if (i > 0) text += kSeparator;
    text += fingerprint[i].name + " " + fingerprint[i].value;
  }
  return text;
}

std::string FingerprintLine(const RunFingerprint& fingerprint, const Shard& shard) {
  return FingerprintText(fingerprint) + std::string(kSeparator) + "shard " + std::to_string(shard.index) + "/" +
         std::to_string(shard.count);
}

// Splits only at the separator and at the first space of each field, so a value may hold spaces
// (structure sha256 ... has the name structure and the value sha256 ...) but not a semicolon
// followed by a space. Names other than shard are not checked here; FingerprintDifference does
// that against the run.
std::optional<TableFingerprint> ParseFingerprintLine(std::string_view line, std::string& error) {
  if (line.substr(0, kLinePrefix.size()) != kLinePrefix) {
    error = "the first line is not the fingerprint line of a korvane tolerance table (" + std::string(kLinePrefix) +
            "...)";
    return std::nullopt;
  }
  line.remove_prefix(kLinePrefix.size());
  TableFingerprint table;
  while (!line.empty()) {
    const std::size_t end = line.find(kSeparator);
    const std::string_view field = line.substr(0, end);
    // The last field has no separator after it: substr up to npos has taken the whole rest, and
    // the emptied view ends the loop.
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + kSeparator.size());
    const std::size_t space = field.find(' ');
    if (space == std::string_view::npos || space == 0) {
      error = "the fingerprint field '" + std::string(field) + "' is not a name and a value";
      return std::nullopt;
    }
    table.run.push_back({std::string(field.substr(0, space)), std::string(field.substr(space + 1))});
  }
  if (table.run.empty() || table.run.back().name != "shard") {
    error = "the fingerprint line does not end with the table's shard (shard I/K)";
    return std::nullopt;
  }
  std::string shardError;
  const std::optional<Shard> shard = ParseShard(table.run.back().value, shardError);
  if (!shard) {
    error = "the fingerprint's shard: " + shardError;
    return std::nullopt;
  }
  table.shard = *shard;
  // The shard is dropped from the fields so that the rest lines up with what MakeRunFingerprint
  // gives, which has no shard.
  table.run.pop_back();
  return table;
}

std::string FingerprintDifference(const RunFingerprint& table, const RunFingerprint& run) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    // The size is tested first, so a table with too few fields is never indexed past its end.
    if (i >= table.size() || table[i].name != run[i].name) {
      return "its fingerprint has no " + run[i].name + " where this run's has one (made by another version?)";
    }
    if (table[i].value != run[i].value) return Describe(table[i], run[i]);
  }
  // Reached only when each of the run's fields has matched, so the entry at run.size() is the
  // table's first extra one.
  if (table.size() > run.size()) return "its fingerprint has a field " + table[run.size()].name + " that this run's has not";
  return {};
}

}  // namespace korvane
