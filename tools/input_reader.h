// Reads one input of a tool, a file or standard input, through the format's
// reader, and tells what it came to: a valid file, its first fault, or why it
// could not be read.

#ifndef TOOLS_INPUT_READER_H_
#define TOOLS_INPUT_READER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "format/fault.h"
#include "format/format_consumer.h"

namespace testgen {

// The path that names standard input.
inline constexpr std::string_view kStandardInputPath = "-";

// A complete file of the format, read to its end.
struct ValidInput {};

// Why an input could not be opened or read to its end.
struct ReadFailure {
  enum class Step { kOpen, kRead };
  Step step;
  int error;  // the errno of the call that failed
};

using InputResult = std::variant<ValidInput, Fault, ReadFailure>;

// One reader serves every input of a run: it reads in large blocks into a
// buffer of its own, aligned to the page, so that the kernel copies the
// file's pages whole. Reading stops at the first fault.
class InputReader {
 public:
  InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Reads the input at `path`, standard input for "-", and hands its content
  // to `consumer` when there is one.
  InputResult read(const std::string& path, FormatConsumer* consumer = nullptr);

 private:
  struct Free {
    void operator()(char* block) const;
  };
  std::unique_ptr<char, Free> block_;
};

}  // namespace testgen

#endif  // TOOLS_INPUT_READER_H_
