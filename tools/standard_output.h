// A tool's standard output with every write and the close checked. Text is
// gathered in a buffer and written in large blocks; the first failure is
// kept, and everything after it is dropped. close() reports the failure on
// standard error as "TOOL: standard output: REASON", so that a tool whose
// output went nowhere (a full disk, a closed descriptor) ends with an error.
// Standard output is checked only where something was written to it: a
// tool that writes nothing does not fail because it could not have.
//
// A reader that goes away early, as `head` does, is not a failure: the
// first write into the closed pipe ends the output quietly, failed() tells
// the tool that it may stop writing, and close() succeeds.
//
// Constructing one makes the process ignore SIGPIPE and SIGXFSZ, so that a
// closed pipe or a file-size limit comes back as the error of a write
// instead of ending the process unseen, and gives a closed standard output
// or standard error a descriptor that takes no writes, so that no file the
// tool opens takes its place. One a process, made before anything is
// written or opened.

#ifndef TOOLS_STANDARD_OUTPUT_H_
#define TOOLS_STANDARD_OUTPUT_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace testgen {

class CheckedStandardOutput {
 public:
  explicit CheckedStandardOutput(std::string_view tool);
  // Closes standard output if close() has not.
  ~CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  void write(std::string_view text);

  // Writes what is buffered, so that a message on standard error comes
  // after the output before it.
  void flush();

  // True once a write has failed or the reader has gone: what is written
  // after it is lost, and the tool may as well stop.
  bool failed() const { return error_.has_value(); }

  // Writes what is buffered and closes standard output. Returns true when
  // every byte reached it, or its reader went away, and the close
  // succeeded; otherwise prints the message and returns false. Later calls
  // return the same.
  bool close();

  // Writes `text` as the whole output of a run and closes: what close() returns.
  bool writeWhole(std::string_view text) {
    write(text);
    return close();
  }

 private:
  bool readerGone() const;

  std::string tool_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool written_ = false;      // whether any byte was handed to write()
  std::optional<int> error_;  // the errno of the first failed write or close
  bool closed_ = false;
};

}  // namespace testgen

#endif  // TOOLS_STANDARD_OUTPUT_H_
