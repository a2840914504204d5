/*
 * Turns requests about the served files into replies: JSON for lists, counts and digits, PNG for
 * pictures. The methods that take a file's name look it up first and give 404 where it is unknown;
 * they read the query through Query and the small parsers, where a fault gives 400, and compute
 * after that. Rows, columns and template numbers are 1-based and are checked against the file's
 * header before they are used. Large occurrence answers and region drawings share the places of
 * one semaphore, largeAnswers_, which limits how many are made at a time.
 */
#include "view/api.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <variant>

#include "core/test_params.h"
#include "render/region_drawing.h"
#include "view/json_text.h"
#include "view/next_occurrence.h"
#include "view/row_search.h"
#include "view/tiles.h"

namespace testgen {

namespace {

constexpr std::string_view kJson = "application/json";
constexpr std::string_view kPng = "image/png";

// The parameters of a query, each known and given once at most.
class Query {
 public:
  // Stops at the first fault and keeps it for error(), which callers test before they ask for a
  // value. The parameters are held by reference and value() gives views into them, so they must
  // outlive both the Query and the views.
  Query(const QueryParameters& parameters, std::initializer_list<std::string_view> known)
      : parameters_(parameters) {
    for (const auto& [name, value] : parameters) {
      bool isKnown = false;
      for (const std::string_view each : known) isKnown = isKnown || each == name;
      if (!isKnown) {
        error_ = "unknown parameter " + jsonString(name);
        return;
      }
      // A repeated name is refused, since value() would return just one of its texts: rows=1:5
      // together with rows=6:9 is an error.
      if (parameters.count(name) > 1) {
        error_ = "parameter " + jsonString(name) + " given more than once";
        return;
      }
    }
  }

  const std::optional<std::string>& error() const { return error_; }

  // Nothing means that the parameter is absent. One given with an empty text comes back as an
  // empty view, which the parsers below refuse.
  std::optional<std::string_view> value(const std::string& name) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) return std::nullopt;
    return std::string_view(found->second);
  }

 private:
  const QueryParameters& parameters_;
  std::optional<std::string> error_;
};

// A whole number from `least` to `most`, in decimal digits with an
// optional minus sign, nothing else.
std::optional<int64_t> wholeNumber(std::string_view text, int64_t least, int64_t most) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and stops at the first character that does not belong to the
  // number, so the text is good only if `stop` is at its end: "12" passes, "12a" stops early, "
  // 12" fails at once. A number too large for int64_t sets `failure`. The test for an empty text
  // comes first because front() needs a character.
  if (text.empty() || text.front() == '+' || failure != std::errc() || stop != end ||
      value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

// "FIRST:LAST" within 1..count, FIRST <= LAST; `what` names it in errors.
std::optional<CellSpan> span(std::string_view text, std::string_view what, int count,
                             std::string* error) {
  // The first colon splits the text, so "1:2:3" leaves "2:3" as its second half, which wholeNumber
  // refuses. Without a colon both halves are empty optionals and give the same message as a bad
  // number.
  const size_t colon = text.find(':');
  const std::optional<int64_t> first =
      colon == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(0, colon), 1, count);
  const std::optional<int64_t> last = colon == std::string_view::npos
                                          ? std::nullopt
                                          : wholeNumber(text.substr(colon + 1), 1, count);
  if (!first || !last) {
    *error = std::string(what) + " " + jsonString(text) +
             ": expected FIRST:LAST, two numbers from 1 to " + std::to_string(count);
    return std::nullopt;
  }
  // Equal ends pass: "7:7" is a span of one.
  if (*first > *last) {
    *error = std::string(what) + " " + jsonString(text) + ": FIRST is greater than LAST";
    return std::nullopt;
  }
  return CellSpan{static_cast<int>(*first), static_cast<int>(*last)};
}

// The span of the required parameter `what`.
std::optional<CellSpan> requiredSpan(const Query& query, const std::string& what, int count,
                                     std::string* error) {
  const std::optional<std::string_view> text = query.value(what);
  if (!text) {
    *error = "parameter \"" + what + "\" is missing: expected FIRST:LAST";
    return std::nullopt;
  }
  return span(*text, what, count, error);
}

// The rows and columns that a request names, both required, within the
// picture of `header`.
struct CellArea {
  CellSpan rows;
  CellSpan columns;
};

std::optional<CellArea> requiredArea(const Query& query, const FileHeader& header,
                                     std::string* error) {
  // Rows are checked first, so where both spans are wrong the error names the rows.
  const std::optional<CellSpan> rows = requiredSpan(query, "rows", header.rows, error);
  if (!rows) return std::nullopt;
  const std::optional<CellSpan> columns = requiredSpan(query, "columns", header.columns, error);
  if (!columns) return std::nullopt;
  return CellArea{*rows, *columns};
}

// Returns nothing both for a query without a template and for a bad one, and fills `error` only
// for the bad one. Callers must pass an empty string and test it afterwards, or a bad number would
// pass for no choice.
std::optional<int> templateOf(const Query& query, const FileHeader& header, std::string* error) {
  const std::optional<std::string_view> text = query.value("template");
  if (!text) return std::nullopt;
  const std::optional<int64_t> k = wholeNumber(*text, 1, header.templates);
  if (!k) {
    *error = "template " + jsonString(*text) + ": expected a number from 1 to " +
             std::to_string(header.templates);
    return std::nullopt;
  }
  return static_cast<int>(*k);
}

std::optional<Orientation> orientationNamed(std::string_view text) {
  if (text == "upright") return Orientation::kUpright;
  if (text == "half-turned") return Orientation::kHalfTurned;
  return std::nullopt;
}

std::string_view nameOf(Orientation orientation) {
  return orientation == Orientation::kUpright ? "upright" : "half-turned";
}

// {"template":K,"orientation":"O","row":R,"column":C}, its pieces handed to
// `out`, which has add(std::string_view) and add(int): the same pieces make
// the text and, counted, its length.
template <typename Out>
void writeOccurrence(Out& out, const Occurrence& found) {
  // The length of a streamed answer is counted in one pass and its text made in another, so both
  // passes have to come through here to agree byte for byte.
  out.add("{\"template\":");
  out.add(found.k);
  out.add(",\"orientation\":\"");
  out.add(nameOf(found.orientation));
  out.add("\",\"row\":");
  out.add(found.row);
  out.add(",\"column\":");
  out.add(found.column);
  out.add("}");
}

// The bytes of what it is given, and the text itself while it is no longer
// than `most` bytes: an answer up to that size is made in one search.
class CappedText {
 public:
  // Reserves the full size ahead, so that the text is not moved while it grows up to `most`.
  explicit CappedText(size_t most) : most_(most) { text_.reserve(most); }
  void add(std::string_view text) {
    bytes_ += text.size();
    // bytes_ never shrinks, so once it has passed most_ nothing more is appended and text_ stays
    // an incomplete beginning. With a most of 10, pieces of 6 and 5 bytes give bytes() 11 and a
    // text of 6.
    if (bytes_ <= most_) text_ += text;
  }
  void add(int number) {
    // An int of 32 bits takes at most 11 characters, as in "-2147483648", so to_chars has room and
    // its error needs no test.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    add(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  size_t bytes() const { return bytes_; }
  // The whole text. REQUIRES: bytes() <= most.
  std::string& text() { return text_; }

 private:
  size_t most_;
  size_t bytes_ = 0;
  std::string text_;
};

// Text into a string.
class StringText {
 public:
  explicit StringText(std::string& text) : text_(text) {}
  void add(std::string_view text) { text_ += text; }
  void add(int number) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text_.append(digits, static_cast<size_t>(end - digits));
  }

 private:
  std::string& text_;
};

// Text into a buffer of its own that is handed on whenever it fills: an
// answer of a hundred thousand occurrences goes out without being held
// whole. With `turns`, the text is made only while one of their places is
// held, and the place is let go while a piece is handed on, so that a slow
// client holds up no other. `ok()` is false once handing on has failed.
class PieceText {
 public:
  PieceText(const BodyPiece& piece, std::counting_semaphore<>* turns)
      : piece_(piece), turns_(turns) {
    // Between calls the object holds one place: taken here, let go and taken again in flush(),
    // released in the destructor. A copy would release a place that it never took, hence the
    // deleted copying.
    if (turns_ != nullptr) turns_->acquire();
  }
  ~PieceText() {
    if (turns_ != nullptr) turns_->release();
  }
  PieceText(const PieceText&) = delete;
  PieceText& operator=(const PieceText&) = delete;

  void add(std::string_view text) {
    // Flushes before a piece that would not fit, so no piece is split between two buffers. A piece
    // must itself be no longer than kBytes; those of writeOccurrence are far shorter.
    if (kBytes - used_ < text.size()) flush();
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void add(int number) {
    // The length of the number is not known yet, so room is made for the longest; kMostDigits
    // covers an int with its sign.
    if (kBytes - used_ < kMostDigits) flush();
    used_ = static_cast<size_t>(
        std::to_chars(buffer_.data() + used_, buffer_.data() + kBytes, number).ptr -
        buffer_.data());
  }
  // Hands on what is held.
  void flush() {
    // Release and acquire stay paired even when there is nothing to hand on, so that the
    // destructor finds a place to release. After a failure ok_ stays false and piece_ is not
    // called again, while the buffer is still emptied so that add() keeps its room.
    if (turns_ != nullptr) turns_->release();
    if (ok_ && used_ > 0) ok_ = piece_(std::string_view(buffer_.data(), used_));
    used_ = 0;
    if (turns_ != nullptr) turns_->acquire();
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kBytes = 64 * 1024;
  static constexpr size_t kMostDigits = 12;
  // A reference, so the caller's function has to live as long as this object.
  const BodyPiece& piece_;
  std::counting_semaphore<>* turns_;
  std::array<char, kBytes> buffer_;
  size_t used_ = 0;
  bool ok_ = true;
};

void appendOccurrence(std::string& json, const Occurrence& found) {
  StringText text(json);
  writeOccurrence(text, found);
}

// The occurrences of a region as the answer lists them: "[", the objects
// one a line, "]". Stops after kMostListed + 1 of them; returns how many
// were written.
template <typename Out>
size_t writeOccurrences(Out& out, const ServedFile& file, CellSpan rows, CellSpan columns) {
  out.add("[");
  size_t listed = 0;
  // The first function lets every template and orientation through; the second receives the
  // occurrences and tells the search when to stop.
  searchRegion(
      file, rows, columns, [](int, Orientation) { return true; },
      [&](const Occurrence& found) {
        if (listed > 0) out.add(",\n");
        writeOccurrence(out, found);
        // Going one past the limit tells "exactly the limit" from "more". With a limit of 3, the
        // third occurrence gives 3 > 3, false, and the search goes on; a fourth ends it and 4 is
        // returned.
        return ++listed > kMostListed ? Wanting::kNothing : Wanting::kMore;
      });
  // Closes the list after an early stop too; a region without occurrences gives "[]".
  out.add("]\n");
  return listed;
}

// About the bytes of the occurrences of a region: those of the bands its
// rows lie in, in the share of the columns it spans.
size_t expectedBytes(const ServedFile& file, CellSpan rows, CellSpan columns) {
  constexpr size_t kBytesEach = 64;
  const FileSummary& summary = file.summary();
  uint64_t total = 0;
  // Rows are 1-based and bands 0-based, hence the minus one: with bands of 100 rows, rows 100:101
  // touch bands 0 and 1. A band that is touched by a single row still counts in full.
  for (int band = (rows.first - 1) / kBandRows; band <= (rows.last - 1) / kBandRows; ++band) {
    for (int k = 1; k <= file.header().templates; ++k) {
      for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
        total += summary.bandOccurrences[summary.bandIndex(k, orientation, band)];
      }
    }
  }
  // Takes the occurrences as spread evenly over the columns: 8000 in the bands and 250 of 1000
  // columns give 2000. Multiplying comes before dividing, as 250 / 1000 alone would be 0 in whole
  // numbers.
  total =
      total * static_cast<uint64_t>(columns.count()) / static_cast<uint64_t>(file.header().columns);
  // Capped at the number an answer may list, before the multiplication: 2000 occurrences, if the
  // cap allows them, make 2000 * 64 = 128000 bytes.
  return static_cast<size_t>(std::min<uint64_t>(total, kMostListed)) * kBytesEach;
}

Reply json(std::string body) { return {200, std::string(kJson), std::move(body)}; }

// Holds one of the semaphore's places, when it is to, while it lives.
class Place {
 public:
  // With `taken` false the pointer is null and neither constructor nor destructor touches a
  // semaphore. Otherwise this blocks until a place is free, and the destructor gives it back on
  // whatever path the scope is left.
  Place(std::counting_semaphore<>& places, bool taken) : places_(taken ? &places : nullptr) {
    if (places_ != nullptr) places_->acquire();
  }
  ~Place() {
    if (places_ != nullptr) places_->release();
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

 private:
  std::counting_semaphore<>* places_;
};

}  // namespace

// The body is JSON even where the request was for an image.
Reply Api::notFound(std::string_view reason) {
  return {404, std::string(kJson), jsonError(reason)};
}

Reply Api::badRequest(std::string_view reason) {
  return {400, std::string(kJson), jsonError(reason)};
}

// Names must match exactly. The pointer leads into files_, and a streamed reply keeps it beyond
// the call, so files_ must not be changed or destroyed while such a reply is being sent.
const ServedFile* Api::find(std::string_view name) const {
  for (const ServedFile& file : files_) {
    if (file.name() == name) return &file;
  }
  return nullptr;
}

Reply Api::files() const {
  std::string body = "[";
  for (const ServedFile& file : files_) {
    const FileHeader& header = file.header();
    // The body starts as "[", so more than one character means that an entry precedes this one.
    if (body.size() > 1) body += ",\n ";
    std::string upright;
    std::string halfTurned;
    for (const OccurrenceCount& count : file.summary().counts) {
      // Both lists grow in step, so testing one decides the comma for both.
      if (!upright.empty()) {
        upright += ", ";
        halfTurned += ", ";
      }
      upright += std::to_string(count.upright);
      halfTurned += std::to_string(count.halfTurned);
    }
    // The quotes belong to the text here, because a file without a verdict gets a bare JSON null
    // and not a string.
    const std::string_view manifest = !file.manifest                           ? "null"
                                      : *file.manifest == ManifestVerdict::kOk ? "\"OK\""
                                                                               : "\"FAILED\"";
    body += "{\"name\": " + jsonString(file.name()) + ", \"rows\": " + std::to_string(header.rows) +
            ", \"columns\": " + std::to_string(header.columns) +
            ", \"templates\": " + std::to_string(header.templates) +
            ", \"side\": " + std::to_string(header.side) +
            ", \"bytes\": " + std::to_string(file.size()) + ", \"upright\": [" + upright +
            "], \"half_turned\": [" + halfTurned + "], \"manifest\": " + std::string(manifest) +
            "}";
  }
  return json(body + "]\n");
}

namespace {

std::string unknownFile(std::string_view name) { return "no file named " + jsonString(name); }

}  // namespace

Reply Api::occurrences(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  const Query query(parameters, {"rows", "columns"});
  if (query.error()) return badRequest(*query.error());
  std::string error;
  const std::optional<CellArea> area = requiredArea(query, file->header(), &error);
  if (!area) return badRequest(error);
  const CellSpan rows = area->rows;
  const CellSpan columns = area->columns;
  // Refused before the search, so too tall a request neither waits for a place nor takes one.
  if (rows.count() > kMostOccurrenceRows) {
    return badRequest("rows " + std::to_string(rows.first) + ":" + std::to_string(rows.last) +
                      " are " + std::to_string(rows.count()) + " rows; at most " +
                      std::to_string(kMostOccurrenceRows) + " are searched at once");
  }
  // A first search makes the answer, or where it is large counts its
  // bytes, for its length; a second then writes it out while it is sent.
  // Those of many occurrences, expected from the bands' counts, are made
  // a few at a time.
  CappedText counted(kOneSearchBytes);
  {
    // An estimate has to decide, as the true size is known only after the search. The enclosing
    // block gives the place back as soon as the count is done; the streaming pass takes its own in
    // PieceText.
    const Place place(*largeAnswers_, expectedBytes(*file, rows, columns) > kLargeAnswerBytes);
    // The search stops at kMostListed + 1, so the text is cut short by then and is thrown away for
    // the error.
    if (writeOccurrences(counted, *file, rows, columns) > kMostListed) {
      return badRequest("more than " + std::to_string(kMostListed) +
                        " occurrences lie there; ask for fewer rows or columns");
    }
  }
  // Up to and including this size, `counted` holds the whole text, so it can be moved into the
  // reply without a second search.
  if (counted.bytes() <= kOneSearchBytes) return json(std::move(counted.text()));
  // Now the counted size decides, not the estimate, so an answer may be counted under a place and
  // streamed without one, or the other way round.
  std::counting_semaphore<>* turns =
      counted.bytes() > kLargeAnswerBytes ? largeAnswers_.get() : nullptr;
  Reply reply = json("");
  // The length is given before the text exists, so the second pass must make exactly that many
  // bytes: it searches the same region through the same writer. The function outlives this call,
  // so it copies the spans and the two pointers; the file and the semaphore that they point to
  // must live until sending ends.
  reply.streamed =
      StreamedBody{counted.bytes(), [file, rows, columns, turns](const BodyPiece& piece) {
                     PieceText text(piece, turns);
                     writeOccurrences(text, *file, rows, columns);
                     // The destructor does not flush, so without this call the last part of the
                     // text would be lost. ok() is read after it to take in the outcome of that
                     // last piece.
                     text.flush();
                     return text.ok();
                   }};
  return reply;
}

Reply Api::region(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  const Query query(parameters, {"rows", "columns", "scale", "template"});
  if (query.error()) return badRequest(*query.error());
  const FileHeader& header = file->header();
  std::string error;
  const std::optional<CellArea> area = requiredArea(query, header, &error);
  if (!area) return badRequest(error);
  RegionRequest region;
  region.rows = area->rows;
  region.columns = area->columns;
  // Without this parameter region.scale keeps the value that RegionRequest starts with.
  if (const std::optional<std::string_view> scale = query.value("scale")) {
    const std::optional<int64_t> value = wholeNumber(*scale, 1, kMaxRegionScale);
    if (!value) {
      return badRequest("scale " + jsonString(*scale) + ": expected a number from 1 to " +
                        std::to_string(kMaxRegionScale));
    }
    region.scale = static_cast<int>(*value);
  }
  const std::optional<int> only = templateOf(query, header, &error);
  // `error` was still empty after requiredArea succeeded, so text in it now comes from templateOf.
  // Testing `only` instead would refuse requests that name no template.
  if (!error.empty()) return badRequest(error);
  const FileAtHand atHand{header, file->summary().templateLines,
                          [file](int32_t row) { return file->line(row); }, file->summary().counts};
  // Taken whatever the size of the region, but after the checks above, so that a request they
  // refuse is answered without waiting. It is held until the method returns, through the whole
  // drawing.
  const Place place(*largeAnswers_, true);
  auto drawn = drawRegionPng(atHand, file->name(), region, file->summary().extensions, only);
  // A refusal is put down to the request and gives 400, a failure to make the image gives 500.
  // Both must be ruled out before the last line, where std::get throws if the variant does not
  // hold the string.
  if (const RegionRefused* refused = std::get_if<RegionRefused>(&drawn)) {
    return badRequest(refused->reason);
  }
  if (const ImageFailure* failure = std::get_if<ImageFailure>(&drawn)) {
    return {500, std::string(kJson), jsonError("the image could not be made: " + failure->reason)};
  }
  return {200, std::string(kPng), std::move(std::get<std::string>(drawn))};
}

Reply Api::tile(std::string_view name, std::string_view zoom, std::string_view x,
                std::string_view y, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  // These bounds are coarse; whether the tile exists at its zoom is left to tilePng, which may
  // answer TileMissing. A bad zoom, x or y gives 404 like a missing tile, while a bad query
  // parameter gives 400.
  const std::optional<int64_t> z = wholeNumber(zoom, kMinZoom, kMaxZoom);
  const std::optional<int64_t> across = wholeNumber(x, 0, kMaxRows);
  const std::optional<int64_t> down = wholeNumber(y, 0, kMaxRows);
  if (!z || !across || !down) {
    return notFound("no tile " +
                    jsonString(std::string(zoom) + "/" + std::string(x) + "/" + std::string(y)) +
                    ": zooms are " + std::to_string(kMinZoom) + " to " + std::to_string(kMaxZoom) +
                    ", X and Y numbers from 0");
  }
  const Query query(parameters, {"template"});
  if (query.error()) return badRequest(*query.error());
  std::string error;
  const std::optional<int> chosen = templateOf(query, file->header(), &error);
  if (!error.empty()) return badRequest(error);
  auto tile = tilePng(
      *file, {static_cast<int>(*z), static_cast<int>(*across), static_cast<int>(*down)}, chosen);
  if (const TileMissing* missing = std::get_if<TileMissing>(&tile)) {
    return notFound(missing->reason);
  }
  if (const TileFailure* failure = std::get_if<TileFailure>(&tile)) {
    return {500, std::string(kJson), jsonError("the tile could not be made: " + failure->reason)};
  }
  return {200, std::string(kPng), std::move(std::get<std::string>(tile))};
}

Reply Api::next(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  const Query query(parameters,
                    {"template", "row", "column", "orientation", "current", "direction"});
  if (query.error()) return badRequest(*query.error());
  const FileHeader& header = file->header();
  std::string error;
  const std::optional<int> k = templateOf(query, header, &error);
  if (!error.empty()) return badRequest(error);
  // Comes after the test of `error`: by now an empty `k` can only mean that the parameter was not
  // given.
  if (!k) return badRequest("parameter \"template\" is missing");
  const std::optional<std::string_view> rowText = query.value("row");
  const std::optional<std::string_view> columnText = query.value("column");
  if (!rowText || !columnText) return badRequest("parameters \"row\" and \"column\" are needed");
  const std::optional<int64_t> row = wholeNumber(*rowText, 1, header.rows);
  const std::optional<int64_t> column = wholeNumber(*columnText, 1, header.columns);
  if (!row || !column) {
    return badRequest("row " + jsonString(*rowText) + " and column " + jsonString(*columnText) +
                      ": expected a row from 1 to " + std::to_string(header.rows) +
                      " and a column from 1 to " + std::to_string(header.columns));
  }
  // Stays empty when the parameter is absent and is passed on like that; a text that is given must
  // be one of the two names.
  std::optional<Orientation> orientation;
  if (const std::optional<std::string_view> text = query.value("orientation")) {
    orientation = orientationNamed(*text);
    if (!orientation) {
      return badRequest("orientation " + jsonString(*text) +
                        ": expected \"upright\" or \"half-turned\"");
    }
  }
  // `current` belongs to the place that the search starts from and is read apart from
  // `orientation`; it too stays empty unless the query gives it.
  ReadingPlace place{static_cast<int32_t>(*row), static_cast<int>(*column), std::nullopt};
  if (const std::optional<std::string_view> text = query.value("current")) {
    place.current = orientationNamed(*text);
    if (!place.current) {
      return badRequest("current " + jsonString(*text) +
                        ": expected \"upright\" or \"half-turned\"");
    }
  }
  Direction direction = Direction::kNext;
  if (const std::optional<std::string_view> text = query.value("direction")) {
    if (*text == "previous") {
      // "next" is accepted and changes nothing, being the default; any other text is refused.
      direction = Direction::kPrevious;
    } else if (*text != "next") {
      return badRequest("direction " + jsonString(*text) + ": expected \"next\" or \"previous\"");
    }
  }
  const std::optional<Occurrence> found = nextOccurrence(*file, *k, orientation, place, direction);
  // Finding nothing is an ordinary answer, status 200 with a JSON null, not a 404.
  if (!found) return json("null\n");
  std::string body;
  appendOccurrence(body, *found);
  return json(body + "\n");
}

Reply Api::bands(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  const Query query(parameters, {"template"});
  if (query.error()) return badRequest(*query.error());
  std::string error;
  const std::optional<int> chosen = templateOf(query, file->header(), &error);
  if (!error.empty()) return badRequest(error);
  const FileSummary& summary = file->summary();
  std::string body = "{\"band_rows\": " + std::to_string(kBandRows);
  for (const Orientation orientation : {Orientation::kUpright, Orientation::kHalfTurned}) {
    // The text that opens the second list also closes the first, so upright has to come first in
    // the loop; the second list is closed after it.
    body += orientation == Orientation::kUpright ? ", \"upright\": [" : "], \"half_turned\": [";
    for (int band = 0; band < summary.bands(); ++band) {
      uint64_t total = 0;
      for (int k = 1; k <= file->header().templates; ++k) {
        // Without a choice the band's counts of all templates are added up; with template 2
        // chosen, the sum is that template's count alone.
        if (!chosen || *chosen == k)
          total += summary.bandOccurrences[summary.bandIndex(k, orientation, band)];
      }
      if (band > 0) body += ",";
      body += std::to_string(total);
    }
  }
  return json(body + "]}\n");
}

Reply Api::digits(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  const Query query(parameters, {"rows", "columns"});
  if (query.error()) return badRequest(*query.error());
  std::string error;
  const std::optional<CellArea> area = requiredArea(query, file->header(), &error);
  if (!area) return badRequest(error);
  const CellSpan rows = area->rows;
  const CellSpan columns = area->columns;
  // The limit is on rows alone; the columns may span the full width of the picture.
  if (rows.count() > kMostDigitRows) {
    return badRequest("at most " + std::to_string(kMostDigitRows) + " rows of digits at once");
  }
  std::string body = "[";
  for (int32_t row = rows.first; row <= rows.last; ++row) {
    if (row > rows.first) body += ",\n ";
    body += '"';
    // Columns are 1-based with the last one included: columns 3:5 take 3 digits from offset 2.
    // requiredArea has kept the span within the header's columns, on which substr relies.
    body += file->line(row).substr(static_cast<size_t>(columns.first - 1),
                                   static_cast<size_t>(columns.count()));
    body += '"';
  }
  return json(body + "]\n");
}

Reply Api::overview(std::string_view name, const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  // No name is known here, so any parameter at all is an error.
  const Query query(parameters, {});
  if (query.error()) return badRequest(*query.error());
  auto image = overviewPng(*file);
  if (const TileFailure* failure = std::get_if<TileFailure>(&image)) {
    return {500, std::string(kJson), jsonError("the image could not be made: " + failure->reason)};
  }
  return {200, std::string(kPng), std::move(std::get<std::string>(image))};
}

Reply Api::templateImage(std::string_view name, std::string_view k,
                         const QueryParameters& parameters) const {
  const ServedFile* file = find(name);
  if (file == nullptr) return notFound(unknownFile(name));
  // This number says which image is meant, so a bad one gives 404, unlike the "template" parameter
  // of other requests, where it gives 400.
  const std::optional<int64_t> number = wholeNumber(k, 1, file->header().templates);
  if (!number) {
    return notFound("no template " + jsonString(k) + ": templates are 1 to " +
                    std::to_string(file->header().templates));
  }
  const Query query(parameters, {"scale"});
  if (query.error()) return badRequest(*query.error());
  // The default passes through no range check, so it has to stay within 1..kMaxTemplateScale if
  // either changes.
  int scale = 3;
  if (const std::optional<std::string_view> text = query.value("scale")) {
    const std::optional<int64_t> value = wholeNumber(*text, 1, kMaxTemplateScale);
    if (!value) {
      return badRequest("scale " + jsonString(*text) + ": expected a number from 1 to " +
                        std::to_string(kMaxTemplateScale));
    }
    scale = static_cast<int>(*value);
  }
  auto image = templatePng(*file, static_cast<int>(*number), scale);
  if (const TileFailure* failure = std::get_if<TileFailure>(&image)) {
    return {500, std::string(kJson), jsonError("the image could not be made: " + failure->reason)};
  }
  return {200, std::string(kPng), std::move(std::get<std::string>(image))};
}

}  // namespace testgen
