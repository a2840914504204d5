/*
 * Derives the name from the path of the executable, read once, as a view into a static buffer.
 */
#include "port/program_name.h"

#include <windows.h>

namespace testgen::port {

std::string_view programName() {
  // Found once; the name outlives every message that it begins.
  static char path[MAX_PATH + 1];
  static const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string_view name(path, length <= MAX_PATH ? length : 0);
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so nothing is removed.
  name.remove_prefix(name.find_last_of("\\/") + 1);
  constexpr std::string_view kSuffix = ".exe";
  if (name.size() > kSuffix.size()) {
    const std::string_view end = name.substr(name.size() - kSuffix.size());
    if (end == kSuffix || end == ".EXE") name.remove_suffix(kSuffix.size());
  }
  return name;
}

}  // namespace testgen::port
