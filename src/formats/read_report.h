#pragma once

#include <string>

namespace korvane {

// How far reading a file back got.
enum class ReadStatus {
  kComplete,   // the whole file was read and is what it claims to be
  kTruncated,  // the file ends early; what it holds up to there was read and may be used
  kFailed,     // nothing usable: missing, empty, not a file of this kind, or a line that cannot be read
};

// The outcome of reading a file back, with a message that names the file and, where it helps, the
// line ("f.spv: line 7: ..."); the message is empty for a complete read.
struct ReadReport {
  ReadStatus status = ReadStatus::kFailed;
  std::string message;
  bool usable() const { return status != ReadStatus::kFailed; }
};

}  // namespace korvane
