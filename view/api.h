// The answers of the server's API, apart from HTTP itself: each call takes
// what the address holds (the file's name, the other parts of the path, the
// query's parameters, already decoded) and returns the status, the type and
// the body of the answer. An answer to anything a client may send is a
// success, 404 for what is not there, or 400 for a request that is
// malformed, reversed or too large, with {"error": "..."} saying why.
//
//   GET /api/files                               the files, as JSON
//   GET /api/files/NAME/occurrences?rows=A:B&columns=C:D
//   GET /api/files/NAME/region.png?rows=A:B&columns=C:D[&scale=Z][&template=K]
//   GET /api/files/NAME/tiles/Z/X/Y.png[?template=K]
//   GET /api/files/NAME/next?template=K&row=R&column=C[&orientation=O]
//       [&current=O][&direction=previous]
//   GET /api/files/NAME/bands[?template=K]       occurrences per band of rows
//   GET /api/files/NAME/digits?rows=A:B&columns=C:D
//   GET /api/files/NAME/overview.png
//   GET /api/files/NAME/templates/K.png[?scale=Z]  template K cell by cell

#ifndef VIEW_API_H_
#define VIEW_API_H_

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>
#include <vector>

#include "view/served_file.h"

namespace testgen {

using QueryParameters = std::multimap<std::string, std::string>;

// Hands a piece of a body on to the client; false once that fails.
using BodyPiece = std::function<bool(std::string_view piece)>;

// A body written piece by piece while it is sent, `bytes` long in all:
// `write` passes every piece to `piece` in order, and returns false as soon
// as `piece` does.
struct StreamedBody {
  size_t bytes;
  std::function<bool(const BodyPiece& piece)> write;
};

struct Reply {
  int status;
  std::string type;
  std::string body;
  // When set, the body is this instead of `body`.
  std::optional<StreamedBody> streamed = std::nullopt;
};

// The most rows a request of occurrences or digits may name, the most
// occurrences one answer lists, and the most rows of digits.
inline constexpr int kMostOccurrenceRows = 4096;
inline constexpr size_t kMostListed = 250000;
inline constexpr int kMostDigitRows = 256;
// An answer of occurrences of more bytes than this is a large one.
inline constexpr size_t kLargeAnswerBytes = 1 << 20;
// An answer of occurrences up to this size is made whole before it is sent;
// a longer one is written while it is sent. Made whole, a buffer far below
// the size that the allocator maps on its own is taken from its heap: a
// mapping made and given back for each answer, with its pages faulted in,
// stalls every thread of the server.
inline constexpr size_t kOneSearchBytes = 96 * 1024;
// The most pixels a side of a template's cell may be drawn with.
inline constexpr int kMaxTemplateScale = 16;

class Api {
 public:
  // `files` must outlive the API.
  explicit Api(const std::vector<ServedFile>& files)
      : files_(files),
        largeAnswers_(std::make_unique<std::counting_semaphore<>>(kLargeAnswersAtOnce)) {}

  Reply files() const;
  Reply occurrences(std::string_view name, const QueryParameters& query) const;
  Reply region(std::string_view name, const QueryParameters& query) const;
  Reply tile(std::string_view name, std::string_view zoom, std::string_view x, std::string_view y,
             const QueryParameters& query) const;
  Reply next(std::string_view name, const QueryParameters& query) const;
  Reply bands(std::string_view name, const QueryParameters& query) const;
  Reply digits(std::string_view name, const QueryParameters& query) const;
  Reply overview(std::string_view name, const QueryParameters& query) const;
  Reply templateImage(std::string_view name, std::string_view k,
                      const QueryParameters& query) const;

  static Reply notFound(std::string_view reason);
  static Reply badRequest(std::string_view reason);

 private:
  const ServedFile* find(std::string_view name) const;

  const std::vector<ServedFile>& files_;
  // Regions drawn, each up to tens of megabytes while it is made, are made a
  // few at a time, so that many threads asking for them at once hold no more
  // memory than these; large answers of occurrences are made a few at a
  // time too (their pieces, not their sending), leaving the processors to
  // the small answers.
  static constexpr int kLargeAnswersAtOnce = 4;
  std::unique_ptr<std::counting_semaphore<>> largeAnswers_;
};

}  // namespace testgen

#endif  // VIEW_API_H_
