#pragma once

#include <string>
#include <string_view>

namespace korvane {

// An output file written whole or not at all. The text goes to a temporary file in the target's folder
// (hidden, named after the target); Commit() flushes it to the disk and renames it over the target, so
// a reader of the target sees the older file or the complete new one, never a part, and two writers of
// one target at once leave one of their files, never a mix. Without Commit(), or after any failure,
// the temporary is removed and the target stays as it was.
//
// The text is written either through Write() or, by a writer with a stream of its own, to the path
// temporaryPath() (which stays open here, so that Commit() can sync it). A target that is a symbolic
// link to a file replaces the file it names; the replacement keeps the permissions of the file it
// replaces. A target that exists but is no regular file (a device, a pipe) is written in place. An
// existing target that is read-only (the user may not write it, or no one may) is not
// replaced: Open() fails.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;

  // Creates the temporary for target (discarding one opened before). False when it cannot be created
  // or target is read-only; error() tells why.
  bool Open(const std::string& target);
  bool is_open() const { return descriptor_ >= 0; }

  // Appends text to the temporary. False once any write has failed (a full disk, a size limit).
  bool Write(std::string_view text);

  // Syncs the temporary to the disk and closes it: the file is complete. Commit() does it when not
  // done before; a pair of files replaced together is finished first, then committed. False (the
  // temporary removed) when a write or the sync failed.
  bool Finish();

  // Finishes the file and renames it over the target. False, the temporary removed and the target
  // unchanged, when anything failed.
  bool Commit();

  // Removes the temporary; the target stays as it was.
  void Discard();

  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }
  // True when Open() failed because the target is read-only.
  bool readOnly() const { return readOnly_; }
  // The system's error number of the first failure (0: none).
  int error() const { return error_; }
  // Its text ("No space left on device"), or "" when nothing failed.
  std::string ErrorText() const;

 private:
  bool Fail(int error);

  std::string target_;     // the path as given, for messages
  std::string replaced_;   // the file renamed over: target_, or the file a link at target_ names
  std::string temporary_;  // empty when nothing is open
  std::string buffer_;     // text written but not yet passed to the system
  int descriptor_ = -1;
  bool finished_ = false;
  bool direct_ = false;  // the target is a device or a pipe, written in place
  bool readOnly_ = false;
  int error_ = 0;
};

// True when the file at path exists and is read-only: the user may not write it, or its permissions let
// no one write it (which holds even for a user who may write anything).
bool IsReadOnlyFile(const std::string& path);

// Replaces the file at path by text (a ReplacementFile opened, written and committed). False when that
// failed: created tells whether the temporary could be created (readOnly: not, the target being
// read-only), error the system's error number.
struct ReplacementOutcome {
  bool written = false;
  bool created = false;
  bool readOnly = false;
  int error = 0;
};
ReplacementOutcome ReplaceFileWith(const std::string& path, std::string_view text);

// The message of an output that could not be created: "Cannot create the WHAT\nPATH", or for a target that
// is read-only "Cannot replace the read-only WHAT\nPATH".
std::string CannotCreateText(const std::string& what, const std::string& path, bool readOnly);

// Commits first and then second, both finished before either is renamed, so that neither replaces its
// target unless both are complete. False (both discarded when no rename had happened) on any failure.
bool CommitTogether(ReplacementFile& first, ReplacementFile& second);

}  // namespace korvane
