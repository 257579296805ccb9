/*
 * Builds compact JSON by appending to one string, with needComma_ deciding whether the next key or
 * element gets a comma before it. Opening an object or array clears the flag; keys, closing
 * brackets and raw elements set it. Calls follow the order of the finished text, and the caller
 * pairs each Begin with its End. Text values go through AppendQuoted, which copies plain runs,
 * escapes ASCII where needed and replaces malformed UTF-8.
 */
#include "core/JsonTextWriter.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace driftline {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Printable ASCII that JSON takes as it is.
bool IsPlain(char c) {
  // Where char is signed, bytes from 0x80 up are negative, so the range test needs the unsigned
  // value.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  // Reads the first byte at once, so text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 could only start overlong forms of ASCII; like stray continuation bytes and
  // leads above 0xF4, they end in the 0 below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; this also guards the reads that
  // follow.
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

void AppendEscapedAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u00";
    out += HEX[(c >> 4) & 0xF];
    out += HEX[c & 0xF];
  } else {
    out += c;
  }
}

}  // namespace

void JsonTextWriter::AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Keys, numbers in text and names are mostly plain: such runs go in whole.
    std::size_t plain = i;
    while (plain < text.size() && IsPlain(text[plain])) ++plain;
    out.append(text.data() + i, plain - i);
    i = plain;
    if (i == text.size()) break;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      AppendEscapedAscii(out, text[i]);
      ++i;
      continue;
    }
    std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      out += REPLACEMENT_CHARACTER;
      // Skips one byte only, so valid text after a broken sequence survives: E2 82 41 gives two
      // replacement characters and then "A".
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  out += '"';
}

void JsonTextWriter::BeginObject() {
  if (needComma_) out_ += ',';
  out_ += '{';
  needComma_ = false;
}

void JsonTextWriter::EndObject() {
  out_ += '}';
  needComma_ = true;
}

// Keys are the record's own names, plain ASCII, so they go in without a scan.
void JsonTextWriter::Key(std::string_view key) {
  assert(std::all_of(key.begin(), key.end(), IsPlain));
  if (needComma_) out_ += ',';
  out_ += '"';
  out_ += key;
  out_ += "\":";
  // Set before the value exists, because the scalar fields append theirs without looking at the
  // flag. Array fields clear it again after their bracket, so the first element gets no comma.
  needComma_ = true;
}

void JsonTextWriter::BeginArrayField(std::string_view key) {
  Key(key);
  out_ += '[';
  needComma_ = false;
}

void JsonTextWriter::RawElement(std::string_view objectText) {
  if (needComma_) out_ += ',';
  out_ += objectText;
  needComma_ = true;
}

void JsonTextWriter::EndArray() {
  out_ += ']';
  needComma_ = true;
}

// In one piece: a record holds dozens of these and each append checks the room again.
void JsonTextWriter::IntField(std::string_view key, int64_t value) {
  constexpr std::size_t KEY_ROOM = 64;
  // Room for the key, four characters of punctuation (comma, two quotes, colon) and the number;
  // the longest int64_t takes 20 characters with its sign.
  char buffer[KEY_ROOM + 4 + 24];
  char* end = buffer;
  // A key too long for the buffer is written by Key, and the buffer then carries the number alone.
  if (key.size() > KEY_ROOM) {
    Key(key);
  } else {
    assert(std::all_of(key.begin(), key.end(), IsPlain));
    if (needComma_) *end++ = ',';
    *end++ = '"';
    end = std::copy(key.begin(), key.end(), end);
    *end++ = '"';
    *end++ = ':';
    needComma_ = true;
  }
  end = std::to_chars(end, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonTextWriter::BoolField(std::string_view key, bool value) {
  Key(key);
  out_ += value ? "true" : "false";
}

void JsonTextWriter::FloatField(std::string_view key, float value) {
  Key(key);
  // JSON has no notation for NaN or infinities.
  if (!std::isfinite(value)) {
    out_ += "null";
    return;
  }
  char buffer[32];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

void JsonTextWriter::TextField(std::string_view key, std::string_view value) {
  Key(key);
  AppendQuoted(out_, value);
}

}  // namespace driftline
