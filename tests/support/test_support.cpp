#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

MessageRecorder::MessageRecorder() {
  previous_ = SetMessageBoxHandler([this](const std::string& text, const std::string& caption) {
    messages_.push_back({text, caption});
  });
}

MessageRecorder::~MessageRecorder() { SetMessageBoxHandler(std::move(previous_)); }

TemporaryFolder::TemporaryFolder() {
  std::random_device device;
  std::mt19937_64 generator(device());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "korvane-test-" << std::hex << generator();
    const std::filesystem::path candidate = base / name.str();
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TestDataPath(const std::string& relative) { return std::string(KORVANE_TEST_DATA_DIR) + "/" + relative; }

}  // namespace testing_support
