#include "format/format_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace testgen {

namespace {

struct HeaderField {
  char name;
  uint32_t max;
};

constexpr HeaderField kHeaderFields[4] = {
    {'N', kMaxRows}, {'M', kMaxColumns}, {'K', kMaxTemplates}, {'S', kMaxSide}};
constexpr int kLastField = 3;

constexpr uint64_t decimalDigits(uint32_t value) { return value < 10 ? 1 : 1 + decimalDigits(value / 10); }

// No header number that the format allows has more digits than the largest
// bound: a number is a fault at its first digit beyond that, so that an
// endless run of digits is not read for ever.
constexpr uint64_t kLongestNumber = [] {
  uint64_t longest = 0;
  for (const HeaderField& field : kHeaderFields) {
    longest = std::max(longest, decimalDigits(field.max));
  }
  return longest;
}();

constexpr uint64_t kAllButLowBit = 0xFEFEFEFEFEFEFEFEull;
constexpr uint64_t kZeros = 0x3030303030303030ull;

// A byte is "0" or "1" exactly when, with its lowest bit cleared, it is "0".
bool isBinaryDigit(unsigned char byte) { return (byte & 0xFE) == '0'; }

uint64_t nonDigitBits(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & kAllButLowBit) ^ kZeros;
}

// The number of bytes from `p`, at most `n`, that are "0" or "1". The lines
// are almost all digits, so whole words are tested first, four at a time;
// the bytes of the word that fails are then looked at one by one.
size_t binaryDigitRun(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    if ((nonDigitBits(p + i) | nonDigitBits(p + i + 8) | nonDigitBits(p + i + 16) |
         nonDigitBits(p + i + 24)) != 0) {
      break;
    }
  }
  for (; i + 8 <= n && nonDigitBits(p + i) == 0; i += 8) {
  }
  while (i < n && isBinaryDigit(static_cast<unsigned char>(p[i]))) ++i;
  return i;
}

bool isDecimalDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// What a fault message says was found: bytes that do not print are named.
std::string describeByte(unsigned char byte) {
  switch (byte) {
    case '\r':
      return "CR";
    case '\n':
      return "LF without CR before it (were the line ends converted?)";
    case ' ':
      return "space";
    case '\t':
      return "tab";
    default:
      break;
  }
  if (byte > ' ' && byte < 0x7F) return quoted(std::string(1, static_cast<char>(byte)));
  constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

std::string describeField(int field) {
  const HeaderField& f = kHeaderFields[field];
  return std::string(1, f.name) + " (a number from 1 to " + std::to_string(f.max) + ")";
}

}  // namespace

FormatReader::FormatReader(FormatConsumer* consumer) : consumer_(consumer) {
  if (consumer_ != nullptr) lineBuffer_.reserve(kMaxColumns);
}

bool FormatReader::feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  blockDigits_ = p;
  while (p < end && !fault_) {
    if (state_ == State::kDigits) {
      if (column_ == 0) blockDigits_ = p;  // a line's digits start at its start
      p = scanDigits(p, end);
    } else {
      step(static_cast<unsigned char>(*p));
      ++p;
    }
  }
  // The caller's block is gone after this call; the part of a line that
  // lies in it is kept until the line is complete.
  if (consumer_ != nullptr && !fault_) keepSplitLine();
  return !fault_;
}

const std::optional<Fault>& FormatReader::finish() {
  if (!fault_ && state_ == State::kNumberDigits) endNumber();
  if (!fault_ && state_ != State::kEnd) failHere("end of file");
  return fault_;
}

// Nearly every byte of a file is a digit of a line: they are checked here in
// runs, up to the end of the line or of the block, whichever comes first.
const char* FormatReader::scanDigits(const char* p, const char* end) {
  const size_t n = std::min(static_cast<size_t>(digitsLeft_), static_cast<size_t>(end - p));
  const size_t run = binaryDigitRun(p, n);
  column_ += run;
  digitsLeft_ -= static_cast<uint32_t>(run);
  if (run < n) {
    failHere(describeByte(static_cast<unsigned char>(p[run])));
    return end;
  }
  if (digitsLeft_ == 0) state_ = State::kLineEnd;
  return p + n;
}

void FormatReader::step(unsigned char byte) {
  switch (state_) {
    case State::kNumberStart:
    case State::kNumberDigits:
      stepNumber(byte);
      break;
    case State::kLineEnd:
      if (byte != '\r') return failHere(describeByte(byte));
      state_ = State::kLineFeed;
      break;
    case State::kLineFeed:
      if (byte != '\n') return failHere(describeByte(byte));
      startNextLine();
      return;             // the new line starts at column 0
    case State::kDigits:  // handled by scanDigits
    case State::kEnd:
      return failHere(describeByte(byte));
  }
  ++column_;
}

void FormatReader::stepNumber(unsigned char byte) {
  if (isDecimalDigit(byte)) {
    if (state_ == State::kNumberStart) {
      state_ = State::kNumberDigits;
      numberColumn_ = column_ + 1;
      value_ = 0;
      digits_ = 0;
    } else if (digits_ == 1 && value_ == 0) {
      // Reported at the zero, which is where the number went wrong.
      return fail(numberColumn_, "expected " + describeField(field_) +
                                     " without leading zeros, found " +
                                     quoted(std::string("0") + static_cast<char>(byte)));
    }
    if (digits_ == kLongestNumber) {
      return fail(column_ + 1, "expected " + describeField(field_) + ", found a number of more than " +
                                   std::to_string(kLongestNumber) + " digits");
    }
    ++digits_;
    value_ = value_ * 10 + (byte - '0');
    return;
  }
  if (state_ == State::kNumberStart) return failHere(describeByte(byte));

  // A number out of bounds is a fault before whatever ends it.
  endNumber();
  if (fault_) return;
  if (field_ < kLastField && byte == ' ') {
    ++field_;
    state_ = State::kNumberStart;
  } else if (field_ == kLastField && byte == '\r') {
    state_ = State::kLineFeed;
  } else {
    failHere(describeByte(byte));
  }
}

void FormatReader::endNumber() {
  const uint32_t max = kHeaderFields[field_].max;
  if (value_ >= 1 && value_ <= max) {
    header_[field_] = static_cast<uint32_t>(value_);
    return;
  }
  fail(numberColumn_, "expected " + describeField(field_) + ", found " + std::to_string(value_));
}

void FormatReader::startNextLine() {
  // The line has just been checked to its LF, and nothing before it has a
  // fault: it can be handed over.
  if (consumer_ != nullptr) handOver();
  ++lineNumber_;
  column_ = 0;
  const uint32_t rows = header_[0];
  const uint32_t columns = header_[1];
  const uint32_t templates = header_[2];
  const uint32_t side = header_[3];
  switch (line_) {
    case Line::kHeader:
      template_ = 1;
      templateLine_ = 1;
      return startDigits(Line::kTemplate, side);
    case Line::kTemplate:
      if (templateLine_ < side) {
        ++templateLine_;
        return startDigits(Line::kTemplate, side);
      }
      line_ = Line::kEmpty;
      state_ = State::kLineEnd;
      return;
    case Line::kEmpty:
      if (template_ < templates) {
        ++template_;
        templateLine_ = 1;
        return startDigits(Line::kTemplate, side);
      }
      pictureLine_ = 1;
      return startDigits(Line::kPicture, columns);
    case Line::kPicture:
      if (pictureLine_ < rows) {
        ++pictureLine_;
        return startDigits(Line::kPicture, columns);
      }
      state_ = State::kEnd;
      return;
  }
}

void FormatReader::startDigits(Line line, uint32_t width) {
  line_ = line;
  width_ = width;
  digitsLeft_ = width;
  state_ = State::kDigits;
}

void FormatReader::handOver() {
  switch (line_) {
    case Line::kHeader:
      consumer_->header(
          FileHeader{static_cast<int32_t>(header_[0]), static_cast<int16_t>(header_[1]),
                     static_cast<int16_t>(header_[2]), static_cast<int16_t>(header_[3])});
      return;
    case Line::kTemplate:
      consumer_->templateLine(static_cast<int>(template_), static_cast<int>(templateLine_),
                              lineDigits());
      break;
    case Line::kPicture:
      consumer_->pictureLine(static_cast<int32_t>(pictureLine_), lineDigits());
      break;
    case Line::kEmpty:
      return;
  }
  lineBuffer_.clear();
}

// The digits of the line just ended. Those not kept from earlier blocks lie
// in this block from blockDigits_ on; when none were kept, the whole line is
// in this block and is handed over where it lies.
std::string_view FormatReader::lineDigits() {
  if (lineBuffer_.empty()) return std::string_view(blockDigits_, width_);
  lineBuffer_.append(blockDigits_, width_ - lineBuffer_.size());
  return lineBuffer_;
}

void FormatReader::keepSplitLine() {
  if (line_ != Line::kTemplate && line_ != Line::kPicture) return;
  if (state_ != State::kDigits && state_ != State::kLineEnd && state_ != State::kLineFeed) return;
  // Past the digits, column_ counts the CR as well.
  const size_t seen = std::min(column_, static_cast<uint64_t>(width_));
  lineBuffer_.append(blockDigits_, seen - lineBuffer_.size());
}

// Every message but those about a header number as a whole is "expected"
// this, at the current position.
std::string FormatReader::expected() const {
  const std::string width = std::to_string(width_);
  switch (state_) {
    case State::kNumberStart:
      return describeField(field_);
    case State::kNumberDigits:
      if (field_ == kLastField) return "a digit of S or CR LF";
      return std::string("a digit of ") + kHeaderFields[field_].name + " or the space before " +
             kHeaderFields[field_ + 1].name;
    case State::kDigits: {
      const std::string digit =
          "\"0\" or \"1\" as digit " + std::to_string(column_ + 1) + " of " + width;
      if (line_ == Line::kTemplate) {
        return digit + " in line " + std::to_string(templateLine_) + " of template " +
               std::to_string(template_);
      }
      return digit + " in picture line " + std::to_string(pictureLine_) + " of " +
             std::to_string(header_[0]);
    }
    case State::kLineEnd:
      if (line_ == Line::kEmpty) {
        return "an empty line (CR LF) after the " + std::to_string(header_[3]) +
               " lines of template " + std::to_string(template_);
      }
      return "CR LF after " + width + (line_ == Line::kTemplate ? " template" : " picture") +
             " digits";
    case State::kLineFeed:
      return "LF after CR";
    case State::kEnd:
      return "end of file after the " + std::to_string(header_[0]) + " picture lines";
  }
  return "";
}

void FormatReader::failHere(std::string_view found) {
  fail(column_ + 1, "expected " + expected() + ", found " + std::string(found));
}

void FormatReader::fail(uint64_t column, std::string message) {
  fault_ = Fault{lineNumber_, column, std::move(message)};
}

}  // namespace testgen
