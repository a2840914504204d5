/*
 * Takes the name from glibc, which keeps argv[0] after its last slash.
 */
#include "port/program_name.h"

#include <errno.h>

namespace testgen::port {

std::string_view programName() { return program_invocation_short_name; }

}  // namespace testgen::port
