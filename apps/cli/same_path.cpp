/*
 * Compares two paths as text, then as existing files, then by resolved name.
 */
#include "cli/same_path.h"

#include <filesystem>
#include <system_error>

bool SamePath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error) &&
      std::filesystem::equivalent(a, b, error)) {
    return true;
  }
  // weakly_canonical also resolves paths whose last parts do not exist yet.
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, error);
  if (error) return false;
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, error);
  return !error && ca == cb;
}
