/*
 * Judges by file type alone whether a path may be read or written, and words the refusal.
 * WhyNotRegular holds the one rule that inputs and outputs share; CheckPaths adds the role and the
 * prefix, and stops at the first path refused.
 */
#include "cli/safe_paths.h"

#include <sys/stat.h>

#include <ostream>

namespace korvane::cli {

namespace {

// What kind of file a status describes, for a message.
std::string KindOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "a directory";
  if (S_ISCHR(status.st_mode)) return "a character device";
  if (S_ISBLK(status.st_mode)) return "a block device";
  if (S_ISFIFO(status.st_mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "not a regular file";
}

// Why path, when it exists, is not a regular file or a link to one; empty when it is or when
// nothing exists there.
std::string WhyNotRegular(const std::string& path) {
  // Refused before any lookup, even if a file of that name exists; "./-" would still name such a
  // file.
  if (path == "-") return "stands for a standard stream, not a file: give the path of a file";
  struct stat target {};
  // stat follows links, so target describes what a chain of links ends at; lstat looks at the link
  // itself and here only changes the wording.
  if (stat(path.c_str(), &target) == 0) {
    if (S_ISREG(target.st_mode)) return "";
    struct stat link {};
    const bool isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    return std::string(isLink ? "is a symbolic link to " : "is ") + KindOf(target) + ", not a regular file";
  }
  struct stat link {};
  // Reached when stat failed: a link that leads nowhere is refused, while a path with nothing at
  // it passes.
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "is a symbolic link to nothing";
  return "";
}

}  // namespace

std::string WhyNotAnInput(const std::string& path) { return WhyNotRegular(path); }

std::string WhyNotAnOutput(const std::string& path) { return WhyNotRegular(path); }

namespace {

bool CheckPaths(const std::vector<std::string>& paths, std::string (*whyNot)(const std::string&), const char* role,
                const char* prefix, std::ostream& err) {
  for (const std::string& path : paths) {
    const std::string why = whyNot(path);
    if (!why.empty()) {
      err << prefix << "the " << role << " '" << path << "' " << why << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckInputPaths(const std::vector<std::string>& paths, const char* prefix, std::ostream& err) {
  return CheckPaths(paths, WhyNotAnInput, "structure file", prefix, err);
}

bool CheckOutputPaths(const std::vector<std::string>& paths, const char* prefix, std::ostream& err) {
  return CheckPaths(paths, WhyNotAnOutput, "output file", prefix, err);
}

}  // namespace korvane::cli
