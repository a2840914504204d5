// The files of the page, built into the program: its HTML, style and script
// and those of the map library, each under the path the page asks for it by.

#ifndef VIEW_PAGE_FILES_H_
#define VIEW_PAGE_FILES_H_

#include <span>
#include <string_view>

namespace testgen {

struct PageFile {
  std::string_view path;  // "/view.js"
  std::string_view type;  // its Content-Type
  std::string_view bytes;
};

std::span<const PageFile> pageFiles();

}  // namespace testgen

#endif  // VIEW_PAGE_FILES_H_
