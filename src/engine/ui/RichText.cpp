/*
 * Scans the text once from left to right, holding the open sizes on a fixed stack and the start of
 * the piece not yet written out. A recognised tag flushes that piece at the size in force before
 * it, then pushes or pops. The matchers return 0 for anything malformed, which leaves those
 * characters in the piece.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

constexpr std::string_view OPEN = "<size=";
constexpr std::string_view CLOSE = "</size";
constexpr int MAX_DEPTH = 16;  // deeper nesting is kept as text

// "<size=N>" at text[at]: its length and N, else 0.
std::size_t MatchOpen(std::string_view text, std::size_t at, float& size) {
  if (text.substr(at, OPEN.size()) != OPEN) return 0;
  std::size_t begin = at + OPEN.size();
  std::size_t end = text.find('>', begin);
  if (end == std::string_view::npos || end == begin) return 0;
  std::string_view number = text.substr(begin, end - begin);
  float value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars also reads "inf" and "nan", hence the finite test; the ptr test turns down trailing
  // characters, as in "40px".
  if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value) || value < 0) return 0;
  size = value;
  // With the tag at 0 and N = 40, '>' is at 8 and the length is 9.
  return end + 1 - at;
}

// "</size>" or "</size >" (any blanks before '>') at text[at]: its length, else 0.
std::size_t MatchClose(std::string_view text, std::size_t at) {
  if (text.substr(at, CLOSE.size()) != CLOSE) return 0;
  std::size_t i = at + CLOSE.size();
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] != '>') return 0;
  return i + 1 - at;
}

void Append(std::vector<TextRun>& out, std::string_view piece, float size) {
  if (piece.empty()) return;
  if (!out.empty() && out.back().size == size) {
    out.back().text.append(piece);
  } else {
    out.push_back({std::string(piece), size});
  }
}

}  // namespace

void ParseRichText(std::string_view text, float baseSize, std::vector<TextRun>& out) {
  // text must not view a string held in out, since this destroys those strings before the scan.
  out.clear();
  float stack[MAX_DEPTH];
  int depth = 0;
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  auto current = [&] { return depth > 0 ? stack[depth - 1] : baseSize; };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    float size = 0;
    std::size_t length = 0;
    if (depth < MAX_DEPTH && (length = MatchOpen(text, i, size)) > 0) {
      Append(out, text.substr(pieceStart, i - pieceStart), current());
      stack[depth++] = size;
    } else if (depth > 0 && (length = MatchClose(text, i)) > 0) {
      Append(out, text.substr(pieceStart, i - pieceStart), current());
      --depth;
    } else {
      // pieceStart stays put, so the '<' is kept with the text around it.
      ++i;
      continue;
    }
    i += length;
    pieceStart = i;
  }
  Append(out, text.substr(pieceStart), current());
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize) {
  std::vector<TextRun> out;
  ParseRichText(text, baseSize, out);
  return out;
}

}  // namespace engine
