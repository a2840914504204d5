// The messages of the tools on standard error, worded alike in every tool:
//   TOOL: TEXT                                 an error of the tool's own
//   NAME:LINE:COLUMN: expected ..., found ...  the first fault of an input
//   NAME: cannot open: REASON                  an input that cannot be read
// where NAME is the input's path, or "<stdin>" for standard input.

#ifndef TOOLS_MESSAGES_H_
#define TOOLS_MESSAGES_H_

#include <string>
#include <string_view>

#include "format/fault.h"
#include "tools/input_reader.h"

namespace testgen {

// The name that messages give the input at `path`.
std::string_view inputName(std::string_view path);

std::string faultMessage(std::string_view name, const Fault& fault);
std::string readFailureMessage(std::string_view name, const ReadFailure& failure);

// Prints "TOOL: TEXT" and a line feed on standard error, in one write and
// without allocating; `more` is written right after `text`.
void printError(std::string_view tool, std::string_view text, std::string_view more = {});

// What a read of an input came to, as every tool tells it.
enum class InputVerdict { kValid, kInvalid, kUnreadable };

// The verdict of `result`, the read of the input called `name`; an invalid
// or unreadable input is reported on standard error, its first fault as
// validate reports it, or why it could not be read.
InputVerdict reportInput(std::string_view tool, std::string_view name, const InputResult& result);

}  // namespace testgen

#endif  // TOOLS_MESSAGES_H_
