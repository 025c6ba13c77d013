/*
 * Decides whether two paths lead to one file, even one not made yet. SameFile asks the system
 * through stat and compares the texts from PlaceOf only when neither path can be found. PlaceOf
 * relies on FollowLinks and SplitFolderAndName to get a folder that realpath can resolve.
 */
#include "base/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace korvane {

namespace {

// Where a file that does not exist at path would be made: its folder resolved (links and ".." as the
// system takes them), or made absolute and normalised when the folder does not exist either, and its name.
std::string PlaceOf(const std::string& path) {
  // realpath fails on a missing file, so only the folder is passed to it and the name is added
  // back afterwards.
  const auto [folder, name] = SplitFolderAndName(FollowLinks(path));
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) != nullptr) return std::string(resolved) + "/" + name;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return (absolute.lexically_normal() / name).string();
}

}  // namespace

std::pair<std::string, std::string> SplitFolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  // "/a/b" gives "/a" and "b"; "/b" gives "/" rather than an empty folder.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  // The limit ends a circle of links, such as a to b to a.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char text[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), text, sizeof text - 1);
    if (length <= 0) return current;
    // readlink writes no terminating null, so the length it returns bounds the text.
    const std::string link(text, static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: "/d/x" pointing to "../y" becomes
    // "/d/../y".
    current = link.front() == '/' ? link : SplitFolderAndName(current).first + "/" + link;
  }
  return current;
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first {};
  struct stat second {};
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  // Inode numbers are unique only within one device, so both must match.
  if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstExists || secondExists) return false;
  return PlaceOf(a) == PlaceOf(b);
}

bool IsDanglingLink(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace korvane
