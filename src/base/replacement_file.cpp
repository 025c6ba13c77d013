#include "base/replacement_file.h"

#include "base/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace korvane {

namespace {

// Text held before it goes to the disk in one write.
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

// A name for a temporary beside the target: hidden, after the target's name (cut to stay within the
// longest name a folder takes), with a suffix no other writer picks.
std::string TemporaryName(const std::string& name, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".%x%x%x.tmp", seed ^ static_cast<unsigned>(getpid()), counter++, attempt);
  std::string temporary(".");
  temporary.append(name, 0, 180);
  temporary.append(suffix);
  return temporary;
}

bool WriteAll(int descriptor, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool IsReadOnlyFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return access(path.c_str(), W_OK) != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

ReplacementFile::~ReplacementFile() { Discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept { *this = std::move(other); }

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    replaced_ = std::move(other.replaced_);
    temporary_ = std::exchange(other.temporary_, std::string());
    buffer_ = std::move(other.buffer_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    finished_ = other.finished_;
    direct_ = other.direct_;
    readOnly_ = other.readOnly_;
    error_ = other.error_;
  }
  return *this;
}

bool ReplacementFile::Open(const std::string& target) {
  Discard();
  target_ = target;
  replaced_ = FollowLinks(target);
  finished_ = false;
  direct_ = false;
  readOnly_ = false;
  error_ = 0;
  buffer_.clear();
  struct stat status {};
  const bool exists = stat(replaced_.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a pipe is written as it is: there is no file to replace (and none to rename over it).
    direct_ = true;
    descriptor_ = ::open(replaced_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor_ < 0) return Fail(errno);
    temporary_ = replaced_;
    return true;
  }
  if (IsReadOnlyFile(replaced_)) {
    readOnly_ = true;
    return Fail(EACCES);
  }
  const auto [folder, name] = SplitFolderAndName(replaced_);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder == "/" ? std::string() : folder;
    candidate += '/';
    candidate += TemporaryName(name, attempt);
    descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      temporary_ = candidate;
      // The replacement keeps the permissions of the file it replaces.
      if (exists) ::fchmod(descriptor_, status.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool ReplacementFile::Write(std::string_view text) {
  if (descriptor_ < 0 || finished_) return false;
  if (buffer_.size() + text.size() < kBufferBytes) {
    buffer_.append(text);
    return true;
  }
  int error = 0;
  if (!WriteAll(descriptor_, buffer_, error) || !WriteAll(descriptor_, text, error)) return Fail(error);
  buffer_.clear();
  return true;
}

bool ReplacementFile::Finish() {
  if (finished_) return true;
  if (descriptor_ < 0) return false;
  int error = 0;
  if (!WriteAll(descriptor_, buffer_, error)) return Fail(error);
  buffer_.clear();
  // A device or a pipe may not sync; what was written to it is there.
  if (::fsync(descriptor_) != 0 && !(direct_ && (errno == EINVAL || errno == EROFS))) return Fail(errno);
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0 && errno != EINTR) return Fail(errno);
  finished_ = true;
  return true;
}

bool ReplacementFile::Commit() {
  if (!Finish()) return false;
  if (!direct_) {
    // The data is on the disk before the name moves: after a crash the path holds the older file or
    // the whole new one.
    if (std::rename(temporary_.c_str(), replaced_.c_str()) != 0) return Fail(errno);
  }
  temporary_.clear();
  finished_ = false;
  return true;
}

void ReplacementFile::Discard() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!temporary_.empty() && !direct_) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
  finished_ = false;
}

bool ReplacementFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  Discard();
  errno = error_;
  return false;
}

std::string ReplacementFile::ErrorText() const { return error_ == 0 ? std::string() : std::strerror(error_); }

ReplacementOutcome ReplaceFileWith(const std::string& path, std::string_view text) {
  ReplacementFile file;
  if (!file.Open(path)) return {false, false, file.readOnly(), file.error()};
  if (file.Write(text) && file.Commit()) return {true, true, false, 0};
  return {false, true, false, file.error()};
}

std::string CannotCreateText(const std::string& what, const std::string& path, bool readOnly) {
  return (readOnly ? "Cannot replace the read-only " : "Cannot create the ") + what + "\n" + path;
}

bool CommitTogether(ReplacementFile& first, ReplacementFile& second) {
  if (!first.Finish()) {
    second.Discard();
    return false;
  }
  if (!second.Finish()) {
    first.Discard();
    return false;
  }
  if (!first.Commit()) {
    second.Discard();
    return false;
  }
  return second.Commit();
}

}  // namespace korvane
