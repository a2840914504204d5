#include "port/program_name.h"

#include <stdlib.h>

namespace testgen::port {

std::string_view programName() {
  char* path = nullptr;
  if (::_get_pgmptr(&path) != 0 || path == nullptr) return "";
  std::string_view name(path);
  name.remove_prefix(name.find_last_of("\\/") + 1);
  constexpr std::string_view kSuffix = ".exe";
  if (name.size() > kSuffix.size()) {
    const std::string_view end = name.substr(name.size() - kSuffix.size());
    if (end == kSuffix || end == ".EXE") name.remove_suffix(kSuffix.size());
  }
  return name;
}

}  // namespace testgen::port
