// SHA-256 of known inputs, of bytes in pieces, of a file read in many
// blocks, and of paths that cannot be read.

#include "tools/sha256_digest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <variant>

#include "testing/program_run.h"

namespace testgen {
namespace {

// The digests of FIPS 180-2's examples.
TEST(Sha256DigestTest, KnownAnswers) {
  struct Case {
    std::string bytes;
    std::string_view hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexDigits(bytesSha256(c.bytes)), c.hex) << c.bytes.size() << " bytes";
  }
}

// Bytes added in pieces of every size, empty ones among them, hash as the
// whole does.
TEST(Sha256DigestTest, PiecesAsTheWhole) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
  for (const size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{4096}}) {
    Sha256Stream digest;
    for (size_t at = 0; at < bytes.size(); at += piece) {
      digest.add(std::string_view(bytes).substr(at, piece));
      digest.add("");
    }
    EXPECT_EQ(digest.finish(), bytesSha256(bytes)) << "pieces of " << piece;
  }
}

// A file of many read blocks, the last one partial, hashes as its bytes do.
TEST(Sha256DigestTest, FileAsItsBytes) {
  TemporaryDirectory folder;
  std::string bytes;
  for (int i = 0; bytes.size() < (size_t{3} << 20) + 12345; ++i)
    bytes += std::to_string(i) + "\r\n";
  std::ofstream(folder.file("big"), std::ios::binary) << bytes;
  std::ofstream(folder.file("empty"), std::ios::binary);

  const auto big = fileSha256(folder.file("big"));
  ASSERT_TRUE(std::holds_alternative<Sha256>(big));
  EXPECT_EQ(std::get<Sha256>(big), bytesSha256(bytes));
  const auto empty = fileSha256(folder.file("empty"));
  ASSERT_TRUE(std::holds_alternative<Sha256>(empty));
  EXPECT_EQ(std::get<Sha256>(empty), bytesSha256(""));
}

TEST(Sha256DigestTest, UnreadablePathsGiveTheirError) {
  TemporaryDirectory folder;
  const auto missing = fileSha256(folder.file("missing"));
  ASSERT_TRUE(std::holds_alternative<DigestFailure>(missing));
  EXPECT_EQ(std::get<DigestFailure>(missing).error, ENOENT);
  const auto directory = fileSha256(folder.path());
  ASSERT_TRUE(std::holds_alternative<DigestFailure>(directory));
  EXPECT_EQ(std::get<DigestFailure>(directory).error, EISDIR);
}

}  // namespace
}  // namespace testgen
