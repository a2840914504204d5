// Writes a canvas as a PNG file of indexed colour, with the palette of
// palette.h, through libpng.

#ifndef RENDER_PNG_WRITER_H_
#define RENDER_PNG_WRITER_H_

#include <cstdio>
#include <optional>
#include <string>

#include "render/canvas.h"

namespace testgen {

// Writes `canvas` to `file`, from its current position. Returns nothing on
// success, otherwise what went wrong, as the system words a failed write
// ("No space left on device"). The file is neither flushed nor closed.
// Throws std::bad_alloc when libpng or zlib cannot obtain their memory.
std::optional<std::string> writePng(const Canvas& canvas, std::FILE* file);

}  // namespace testgen

#endif  // RENDER_PNG_WRITER_H_
