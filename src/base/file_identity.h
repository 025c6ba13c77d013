#pragma once

#include <string>
#include <utility>

namespace korvane {

// True when the paths a and b name one file, however they are spelt: the same device and inode when
// both exist (links followed, hard links alike), else, when neither exists, the same name in the same
// folder, the folder's path resolved as the system resolves it and a symbolic link followed to the file
// it would create. A path that exists and one that does not are different files.
bool SameFile(const std::string& a, const std::string& b);

// True when path is a symbolic link (or a chain of them) that ends in nothing.
bool IsDanglingLink(const std::string& path);

// The file a chain of symbolic links at path ends in (path itself when it is no link), followed as far
// as it goes: for a link to nothing, where the file would be made.
std::string FollowLinks(const std::string& path);

// The folder of path ("." for a bare name, "/" for a name in the root) and its last component.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path);

}  // namespace korvane
