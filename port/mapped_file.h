// A file mapped into memory for reading, whole, for as long as the object
// lives. Nothing is ever written through the mapping.

#ifndef PORT_MAPPED_FILE_H_
#define PORT_MAPPED_FILE_H_

#include <string>
#include <string_view>
#include <variant>

namespace testgen::port {

class MappedFile {
 public:
  // The error number (errno) of the step that failed.
  struct Failure {
    enum class Step { kOpen, kRead };
    Step step;
    int error;
  };

  // Maps the file at `path`, or says why it cannot.
  static std::variant<MappedFile, Failure> open(const std::string& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view bytes() const { return {data_, size_}; }

 private:
  MappedFile(const char* data, size_t size) : data_(data), size_(size) {}

  const char* data_;
  size_t size_;
};

}  // namespace testgen::port

#endif  // PORT_MAPPED_FILE_H_
