#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_options.h"
#include "tolerance/perturbation.h"
#include "tolerance/shards.h"

namespace korvane {

// What every row of a tolerance table depends on, as named fields in a fixed order: the program's
// version, the SHA-256 of the structure file's and of the goals file's bytes, the sample count, the
// seed, the kind of errors and each sigma, and the analysis (the default path or the extended
// analysis with its counts). A table's first line holds them and its shard:
//   # korvane tolerance table: version 1.0.0; structure sha256 <64 hex digits>; goals sha256 <...>;
//   samples 200; seed 7; errors normal; sigma-width 0.02; sigma-length none; sigma-offset none;
//   analysis default; shard 2/4
// (one line), so that parts made from other inputs are told apart from the run's own.
struct FingerprintField {
  std::string name;
  std::string value;
  bool operator==(const FingerprintField&) const = default;
};
using RunFingerprint = std::vector<FingerprintField>;

// The inputs of a run, for its fingerprint.
struct FingerprintInputs {
  std::string structureSha256;  // of the structure file's bytes
  std::string goalsSha256;      // of the goals file's bytes
  long long samples = 0;
  ErrorSettings settings;
  RunOptions run;
};

RunFingerprint MakeRunFingerprint(const FingerprintInputs& inputs);

// The fingerprint as text: "# korvane tolerance table: version 1.0.0; ...; analysis default".
std::string FingerprintText(const RunFingerprint& fingerprint);

// The first line of a table (without its line break): FingerprintText, then "; shard I/K" ("shard 1/1"
// for a whole run's table).
std::string FingerprintLine(const RunFingerprint& fingerprint, const Shard& shard);

// What a table's first line says.
struct TableFingerprint {
  RunFingerprint run;
  Shard shard;
};

// Reads a table's first line. Returns nothing, with the reason in error, when it is not one that
// FingerprintLine writes.
std::optional<TableFingerprint> ParseFingerprintLine(std::string_view line, std::string& error);

// Empty when a table's fingerprint is the run's, else its first difference in the order of the fields,
// as "it was made from another structure file" or "it was made with another seed (7; this run's: 8)".
std::string FingerprintDifference(const RunFingerprint& table, const RunFingerprint& run);

}  // namespace korvane
