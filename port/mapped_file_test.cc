/*
 * Checks the file mapping from outside: files are written, mapped and compared byte by byte, and
 * paths that cannot be mapped are checked for the step and error they report. Each test works in
 * its own temporary directory.
 */
#include "port/mapped_file.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>

#include "testing/program_run.h"

namespace testgen::port {

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is mapped.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file, whatever they are, CR LF and zeros too, and those of
// an empty one.
TEST(MappedFileTest, HoldsTheBytesOfTheFile) {
  TemporaryDirectory directory;
  // The explicit lengths keep the zero byte, at which a plain literal would end; 70000 bytes span
  // more than one page.
  for (const std::string& bytes : {std::string("1 2 1 1\r\n0\r\n", 12), std::string("a\0b", 3),
                                   std::string(70000, '1'), std::string()}) {
    const std::string path = directory.file("control.06");
    writeBytes(path, bytes);
    std::variant<MappedFile, MappedFile::Failure> mapped = MappedFile::open(path);
    ASSERT_TRUE(std::holds_alternative<MappedFile>(mapped));
    const MappedFile moved = std::move(std::get<MappedFile>(mapped));
    EXPECT_EQ(moved.bytes(), bytes);
    EXPECT_TRUE(std::get<MappedFile>(mapped).bytes().empty());
  }
}

// What cannot be mapped says at which step and why.
TEST(MappedFileTest, SaysWhyAFileCannotBeMapped) {
  TemporaryDirectory directory;
  const auto failureOf = [](const std::string& path) {
    std::variant<MappedFile, MappedFile::Failure> mapped = MappedFile::open(path);
    EXPECT_TRUE(std::holds_alternative<MappedFile::Failure>(mapped)) << path;
    return std::get<MappedFile::Failure>(mapped);
  };
  const MappedFile::Failure missing = failureOf(directory.file("control.13"));
  EXPECT_EQ(missing.step, MappedFile::Failure::Step::kOpen);
  EXPECT_EQ(missing.error, ENOENT);
  // A directory is reported at the read step on every system, even where opening it already fails.
  const MappedFile::Failure folder = failureOf(directory.path());
  EXPECT_EQ(folder.step, MappedFile::Failure::Step::kRead);
  EXPECT_EQ(folder.error, EISDIR);
}

}  // namespace

}  // namespace testgen::port
