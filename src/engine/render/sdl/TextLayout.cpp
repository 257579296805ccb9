/*
 * Turns rich-text runs into positioned lines in two passes. The first cuts the runs into measured
 * tokens of one kind, face and size; the second gathers tokens until a line is full or a hard
 * break comes, then merges them into segments and places the line below the earlier ones. Tokens
 * only view the runs' text, so the runs must stay alive and unchanged until the layout is done,
 * while the finished segments hold copies.
 */
#include "engine/render/sdl/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/ui/Utf8.h"

namespace engine {

namespace {

enum class TokenKind { Word, Space, Wide, Break };

struct Token {
  std::string_view text;
  FontFace face;
  int pixelSize;
  TokenKind kind;
  bool glued;  // no line break allowed before it (the rest of a word)
  float width;
};

TokenKind KindOf(char32_t c) {
  if (c == '\n') return TokenKind::Break;
  if (c == ' ' || c == '\t') return TokenKind::Space;
  return utf8::IsWide(c) ? TokenKind::Wide : TokenKind::Word;
}

// A run too small to read on this screen is drawn at the floor; the text keeps its sizes.
int PixelSize(float size, float scale) {
  // The negated tests send NaN here too. Past them, size 12 at scale 0.5 would be 6 pixels and is
  // raised to 9.
  if (!(size > 0) || !(scale > 0)) return 0;
  return std::max(MIN_DRAWN_PIXEL_SIZE, static_cast<int>(std::lround(size * scale)));
}

void Tokenize(const FontSet& fonts, const std::vector<TextRun>& runs, const TextStyle& style, std::vector<Token>& out) {
  for (const TextRun& run : runs) {
    int px = PixelSize(run.size, style.scale);
    if (px < FontSet::MIN_PIXEL_SIZE) continue;  // too small to see
    std::string_view s = run.text;
    std::size_t i = 0;
    while (i < s.size()) {
      char32_t c = utf8::Decode(s, i);
      std::size_t length = utf8::CharLength(s, i);
      if (c == '\r') {
        i += length;
        continue;
      }
      TokenKind kind = KindOf(c);
      FontFace face = fonts.FaceFor(style.family, c);
      std::size_t end = i + length;
      // Wide characters and breaks stay single-character tokens, which is what allows a line to
      // end on either side of a wide one.
      if (kind == TokenKind::Word || kind == TokenKind::Space) {
        while (end < s.size()) {
          char32_t next = utf8::Decode(s, end);
          // KindOf takes '\r' for a word character, so it needs its own test here; the outer loop
          // then skips it, and "\r\n" makes one break.
          if (KindOf(next) != kind || next == '\r' || fonts.FaceFor(style.family, next) != face) break;
          end += utf8::CharLength(s, end);
        }
      }
      // A word split by a change of face or by a new run still wraps as a whole: its later tokens
      // are glued to the first.
      bool glued = kind == TokenKind::Word && !out.empty() && out.back().kind == TokenKind::Word;
      std::string_view text = s.substr(i, end - i);
      float width = kind == TokenKind::Break ? 0 : static_cast<float>(fonts.MeasureWidth(face, px, text));
      out.push_back({text, face, px, kind, glued, width});
      i = end;
    }
  }
}

// Collects tokens into lines, then merges each line into segments.
class LineBuilder {
 public:
  LineBuilder(const FontSet& fonts, const TextStyle& style, TextLayout& out)
      : fonts_(fonts), style_(style), out_(out) {}

  void Run(const std::vector<Token>& tokens) {
    float limit = style_.maxWidth;
    std::size_t i = 0;
    while (i < tokens.size()) {
      const Token& t = tokens[i];
      if (t.kind == TokenKind::Break) {
        Finish(false, t);
        ++i;
        continue;
      }
      if (t.kind == TokenKind::Space) {
        // Spaces are dropped at the start of a wrapped line but kept at the start of the text or
        // after a hard break, where they are indentation.
        if (!(line_.empty() && wrapped_)) Add(t);
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      float groupWidth = t.width;
      while (j < tokens.size() && tokens[j].glued) groupWidth += tokens[j++].width;
      // With a limit of 100, a line at 70 and a word of 40, the line is closed and the same word
      // is tried again. Requiring content stops an over-wide word from closing empty lines
      // forever.
      if (limit > 0 && HasContent() && width_ + groupWidth > limit) {
        Finish(true, t);
        continue;  // the group starts the next line
      }
      if (limit > 0 && groupWidth > limit) {
        for (std::size_t k = i; k < j; ++k) Split(tokens[k]);
      } else {
        for (std::size_t k = i; k < j; ++k) Add(tokens[k]);
      }
      i = j;
    }
    // A text ending in a break still gets its last, empty line: "a\n" lays out as two.
    if (!line_.empty() || out_.lines.empty() || lastWasBreak_) Finish(false, last_);
  }

 private:
  bool HasContent() const {
    return std::any_of(line_.begin(), line_.end(), [](const Token& t) { return t.kind != TokenKind::Space; });
  }

  void Add(const Token& t) {
    line_.push_back(t);
    width_ += t.width;
    last_ = t;
    lastWasBreak_ = false;
  }

  // A word wider than a whole line: as many characters per line as fit.
  void Split(const Token& t) {
    std::string_view rest = t.text;
    while (!rest.empty()) {
      int room = static_cast<int>(std::floor(style_.maxWidth - width_));
      // The loop ends only if FitBytes returns at least one character's bytes, even when the room
      // is too small.
      std::size_t bytes = fonts_.FitBytes(t.face, t.pixelSize, rest, room);
      Token piece = t;
      piece.text = rest.substr(0, bytes);
      piece.width = static_cast<float>(fonts_.MeasureWidth(t.face, t.pixelSize, piece.text));
      // The piece does not fit behind what is already there, so it is cut anew for an empty line.
      // On a line without content it is placed whatever its width.
      if (HasContent() && width_ + piece.width > style_.maxWidth) {
        Finish(true, t);
        continue;
      }
      Add(piece);
      rest.remove_prefix(bytes);
      if (!rest.empty()) Finish(true, t);
    }
  }

  // Ends the current line; `at` gives an empty line its size.
  void Finish(bool wrap, const Token& at) {
    // Only wrapping trims trailing spaces; before a hard break or the end of the text they count
    // towards the line's width.
    if (wrap) {
      while (!line_.empty() && line_.back().kind == TokenKind::Space) line_.pop_back();
    }
    TextLine line;
    line.top = out_.height;
    FontMetrics metrics;
    for (const Token& t : line_) {
      if (line.segments.empty() || line.segments.back().face != t.face ||
          line.segments.back().pixelSize != t.pixelSize) {
        line.segments.push_back({std::string(t.text), t.face, t.pixelSize, 0, 0, 0});
      } else {
        line.segments.back().text.append(t.text);
      }
    }
    for (TextSegment& segment : line.segments) {
      FontMetrics m = fonts_.Metrics(segment.face, segment.pixelSize);
      segment.x = line.width;
      // Measured again as a whole instead of adding up token widths, since kerning across a join
      // can change the result.
      segment.width = static_cast<float>(fonts_.MeasureWidth(segment.face, segment.pixelSize, segment.text));
      segment.ascent = static_cast<float>(m.ascent);
      line.width += segment.width;
      metrics.ascent = std::max(metrics.ascent, m.ascent);
      metrics.descent = std::max(metrics.descent, m.descent);
      metrics.lineSkip = std::max(metrics.lineSkip, m.lineSkip);
    }
    if (line.segments.empty()) metrics = fonts_.Metrics(at.face, at.pixelSize);
    float skip = static_cast<float>(std::max(metrics.lineSkip, metrics.ascent + metrics.descent));
    line.height = skip * style_.lineSpacing;
    // Centres the glyphs in the unscaled line skip: ascent 12, descent 4 and skip 20 put the
    // baseline at 14. Line spacing changes the height alone, so extra space falls below the text.
    line.baseline = static_cast<float>(metrics.ascent) +
                    (skip - static_cast<float>(metrics.ascent + metrics.descent)) / 2;
    out_.width = std::max(out_.width, line.width);
    out_.height += line.height;
    out_.lines.push_back(std::move(line));
    line_.clear();
    width_ = 0;
    wrapped_ = wrap;
    lastWasBreak_ = !wrap;
    last_ = at;
  }

  const FontSet& fonts_;
  const TextStyle& style_;
  TextLayout& out_;
  std::vector<Token> line_;
  float width_ = 0;
  bool wrapped_ = false;
  bool lastWasBreak_ = false;
  Token last_{{}, FontFace::Latin, 0, TokenKind::Break, false, 0};
};

}  // namespace

TextLayout LayOutText(const FontSet& fonts, const std::vector<TextRun>& runs, const TextStyle& style) {
  TextLayout layout;
  if (!fonts.AnyAvailable()) return layout;
  std::vector<Token> tokens;
  Tokenize(fonts, runs, style, tokens);
  // Callers must cope with a layout that has no lines, as for an empty text or when no font is
  // available.
  if (tokens.empty()) return layout;
  LineBuilder(fonts, style, layout).Run(tokens);
  return layout;
}

}  // namespace engine
