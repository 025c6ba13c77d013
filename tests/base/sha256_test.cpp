// SHA-256 against the digests of FIPS 180-4's examples and of sha256sum, fed whole and in pieces.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
  std::string message;
  const char* digest;
};

TEST(Sha256, KnownDigests) {
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55, 56 and 64 bytes: the padding fits its block, spills into the next one, or fills a block alone.
      {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"}};
  for (const Vector& vector : vectors) {
    const std::string whole = korvane::Sha256Hex(vector.message);
    EXPECT_EQ(whole, vector.digest) << vector.message.size() << " bytes";
    korvane::Sha256 pieces;
    for (std::size_t at = 0; at < vector.message.size(); at += 7) pieces.Add(std::string_view(vector.message).substr(at, 7));
    EXPECT_EQ(pieces.HexDigest(), whole) << vector.message.size() << " bytes in pieces of 7";
  }
}

}  // namespace
