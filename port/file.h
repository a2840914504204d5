// The system's side of the files that the programs write, and of standard
// output: creating a file, writing to it, reserving its space, cutting it,
// closing it. Files are the system's descriptors: a POSIX one, or the C
// runtime's on Windows, which standard output is 1 of as well.

#ifndef PORT_FILE_H_
#define PORT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace testgen::port {

inline constexpr int kStandardOutputDescriptor = 1;

// A descriptor, or the error number of the creation that failed.
struct Created {
  int fd = -1;
  int error = 0;
};

// Creates `name`, or opens it where it is there, for writing, and holds it
// for this process alone: locked (POSIX) or shared with no other writer
// (Windows) before anything in it is cut, then cut to nothing. Where another
// process holds it, the error is that of the attempt (EWOULDBLOCK, or EACCES
// on Windows) and the file is left as it is; on a file system that has no
// locks the file is written unlocked. The descriptor is never that of
// standard input, output or error, which may be closed: a write meant for
// them must not reach the file.
Created createFile(const std::string& name);

// Bytes handed to the system in one write.
struct Piece {
  const char* data;
  size_t size;
};

// What one write did: the bytes that the system took, which may be fewer
// than were given, or the error number of its failure.
struct Written {
  size_t bytes = 0;
  int error = 0;
};

// Writes the pieces in order, at most `count` of them, in one call of the
// system where it has one for many; a write that a signal interrupts before
// it stores anything is made again.
Written writePieces(int fd, const Piece* pieces, int count);

// Reserves the disk space of the first `size` bytes without changing the
// size of the file, where the file system can; false where it is not.
bool reserveSpace(int fd, uint64_t size);

// Cuts the file to `size` bytes; a failure is not told. Safe in a signal
// handler on POSIX.
void cutTo(int fd, uint64_t size);

// Closes the descriptor: 0, or the error number of the close.
int closeFile(int fd);

bool isTerminal(int fd);

// Makes standard output take bytes as they are: on Windows it is in binary
// mode from then on, so that CR LF stays CR LF; elsewhere it always is.
void takeStandardOutputAsBytes();

}  // namespace testgen::port

#endif  // PORT_FILE_H_
