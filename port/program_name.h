// The name of the running program as its messages begin with it: "gen12".

#ifndef PORT_PROGRAM_NAME_H_
#define PORT_PROGRAM_NAME_H_

#include <string_view>

namespace testgen::port {

// The last part of the path that the program was started by; on Windows
// without ".exe", so that a message reads the same everywhere.
std::string_view programName();

}  // namespace testgen::port

#endif  // PORT_PROGRAM_NAME_H_
