#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// SHA-256 (FIPS 180-4) of a byte stream fed in pieces of any size; the same digest as `sha256sum`.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // The digest as 64 lowercase hexadecimal digits; the hash takes no more bytes afterwards.
  std::string HexDigest();

 private:
  void Compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t blockSize_ = 0;
  std::uint64_t length_ = 0;  // bytes taken
};

// The SHA-256 digest of bytes, as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// The SHA-256 digest of the file at path, read in pieces; nothing when it cannot be opened or read.
std::optional<std::string> FileSha256Hex(const std::string& path);

}  // namespace korvane
