/*
 * Maps a generated file and cuts it into views of its lines, and runs the generator programs that
 * write such files. The lines point into the mapping, so they are good only while their TestFile
 * lives. Asking for a run's progress first makes sure of the file, then reads the log kept from
 * the run.
 */
#include "testing/test_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "testing/program_run.h"

namespace testgen {

TestFile::TestFile(const std::string& path, const TestParams& params) : params_(params) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct stat info;
  ::fstat(fd, &info);
  const size_t size = static_cast<size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file leaves mapping_ null, with no lines and
  // nothing to unmap.
  if (size > 0) {
    mapping_ = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping_ == MAP_FAILED) throw std::runtime_error("cannot map " + path);
    bytes_ = std::string_view(static_cast<const char*>(mapping_), size);
  }
  ::close(fd);

  size_t start = 0;
  // A CR LF at the very end adds no empty line after it; a last line without one is still kept.
  while (start < bytes_.size()) {
    const size_t end = bytes_.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.push_back(bytes_.substr(start));
      break;
    }
    lines_.push_back(bytes_.substr(start, end - start));
    start = end + 2;
  }
}

TestFile::~TestFile() {
  if (mapping_ != nullptr) ::munmap(mapping_, bytes_.size());
}

std::vector<std::string_view> TestFile::templateLines(int k) const {
  const auto first = lines_.begin() + 1 + static_cast<ptrdiff_t>(k - 1) * (params_.side + 1);
  return std::vector<std::string_view>(first, first + params_.side);
}

std::vector<std::string_view> TestFile::pictureLines() const {
  return std::vector<std::string_view>(lines_.begin() + static_cast<ptrdiff_t>(pictureStart()),
                                       lines_.end());
}

namespace {

std::string generatedPath(std::string_view name) {
  return std::string(GENERATED_DIR) + "/" + std::string(name);
}

std::string logPath(std::string_view name) {
  return std::string(LOG_DIR) + "/" + std::string(name) + ".log";
}

}  // namespace

std::string generatedFile(std::string_view name) {
  namespace fs = std::filesystem;
  const std::string path = generatedPath(name);
  // The last two characters choose the program: "control.12" comes from "gen12".
  const std::string program = programPath("gen" + std::string(name.substr(name.size() - 2)));
  std::error_code error;
  const bool fresh = fs::exists(path, error) &&
                     fs::last_write_time(path, error) >= fs::last_write_time(program, error);
  if (!fresh) {
    fs::create_directories(GENERATED_DIR);
    fs::create_directories(LOG_DIR);
    const RunResult run = runProgram(program, RunOptions(GENERATED_DIR));
    // Logged before the exit status is checked, so that a failed run leaves its output too.
    std::ofstream(logPath(name), std::ios::binary) << run.output;
    if (run.exitStatus != 0) throw std::runtime_error(program + " failed");
  }
  return path;
}

std::string generatedProgress(std::string_view name) {
  generatedFile(name);
  return readFile(logPath(name));
}

std::string expectedProgress(int passes) {
  std::string lines;
  for (int pass = 100; pass <= passes; pass += 100) lines += std::to_string(pass) + "\r\n";
  return lines;
}

}  // namespace testgen
