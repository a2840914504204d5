# Writes a C++ source that holds the page's files as arrays of bytes, so that
# the program needs no file of its own at run time. Called with
#   -DOUTPUT=source.cc -DENTRIES=PATH=TYPE=FILE|PATH=TYPE=FILE|...
string(REPLACE "|" ";" entries "${ENTRIES}")
set(arrays "")
set(table "")
set(number 0)
foreach(entry IN LISTS entries)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 type)
  list(GET parts 2 file)
  # Text is served as UTF-8.
  if(type MATCHES "^text/")
    string(APPEND type "; charset=utf-8")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char kFile${number}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${path}\", \"${type}\", {kFile${number}, ${size}}},\n")
  math(EXPR number "${number} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Written by embed_page.cmake from the page's files; not to be edited.\n"
  "#include \"view/page_files.h\"\n\nnamespace testgen {\nnamespace {\n\n${arrays}\n"
  "const PageFile kFiles[] = {\n${table}};\n\n}  // namespace\n\n"
  "std::span<const PageFile> pageFiles() { return kFiles; }\n\n}  // namespace testgen\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
