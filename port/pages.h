// Address space from the system, whose pages it makes only where they are
// first written, and the advice to back a part of it by huge pages.

#ifndef PORT_PAGES_H_
#define PORT_PAGES_H_

#include <cstddef>

namespace testgen::port {

// `bytes` bytes of readable and writable memory, all zeros, whose pages cost
// nothing until they are written; nullptr where the system gives none.
void* mapPages(size_t bytes);

// Advises that [at, at + bytes) be backed by huge pages. Only advice: where
// the system makes none, or cannot here, nothing changes.
void adviseHugePages(void* at, size_t bytes);

// Gives back a mapping of `bytes` bytes that mapPages made.
void unmapPages(void* mapping, size_t bytes);

}  // namespace testgen::port

#endif  // PORT_PAGES_H_
