/*
 * Stores a label's string, splits it into runs on demand and measures it. runs() rebuilds its
 * cache only when the string, fontSize or richText differs from the last build. PreferredSize asks
 * the shared hook if one is set, else EstimateSize walks the runs character by character.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <utility>

#include "engine/ui/Utf8.h"

namespace engine {

namespace {

Text::MeasureHook& Hook() {
  static Text::MeasureHook hook;
  return hook;
}

constexpr float LATIN_WIDTH = 0.55f;
constexpr float WIDE_WIDTH = 1.0f;
constexpr float LINE_HEIGHT = 1.2f;

}  // namespace

Vector2 AnchorFraction(TextAnchor anchor) {
  // Relies on the enum's order, three per row from the top: LowerRight is 8, giving column 2 and
  // row 2, so (1, 0).
  int i = static_cast<int>(anchor);
  return {(i % 3) * 0.5f, 1 - (i / 3) * 0.5f};
}

void Text::SetText(std::string_view value) {
  if (value == text_) return;
  text_.assign(value);
  runsDirty_ = true;
}

void Text::SetText(std::string&& value) {
  if (value == text_) return;
  // Copying keeps the larger buffer already grown here; the incoming one is taken only when ours
  // is too small.
  if (text_.capacity() >= value.size()) {
    text_.assign(value);
  } else {
    text_ = std::move(value);
  }
  runsDirty_ = true;
}

const std::vector<TextRun>& Text::runs() const {
  // fontSize and richText are plain public fields with no setter to mark the cache dirty, so they
  // are compared here.
  if (runsDirty_ || runsSize_ != fontSize || runsRich_ != richText) {
    if (richText) {
      ParseRichText(text_, fontSize, runs_);
    } else {
      runs_.clear();
      if (!text_.empty()) runs_.push_back({text_, fontSize});
    }
    runsSize_ = fontSize;
    runsRich_ = richText;
    runsDirty_ = false;
  }
  return runs_;
}

std::string Text::plainText() const {
  std::string out;
  for (const TextRun& run : runs()) out += run.text;
  return out;
}

void Text::SetMeasureHook(MeasureHook hook) { Hook() = std::move(hook); }

Vector2 Text::PreferredSize(float maxWidth) const {
  if (Hook()) return Hook()(*this, maxWidth);
  return EstimateSize(*this, maxWidth);
}

Vector2 Text::EstimateSize(const Text& text, float maxWidth) {
  float widest = 0;
  float height = 0;
  float lineWidth = 0;
  float lineSize = 0;
  bool lineEmpty = true;
  auto endLine = [&] {
    widest = std::max(widest, lineWidth);
    // lineSize is still 0 on the empty line after a final '\n', which then counts at fontSize.
    height += (lineSize > 0 ? lineSize : text.fontSize) * LINE_HEIGHT * text.lineSpacing;
    lineWidth = 0;
    lineSize = 0;
    lineEmpty = true;
  };
  const std::vector<TextRun>& runs = text.runs();
  if (runs.empty()) return {0, 0};
  for (const TextRun& run : runs) {
    std::string_view s = run.text;
    for (std::size_t i = 0; i < s.size(); i += utf8::CharLength(s, i)) {
      char32_t c = utf8::Decode(s, i);
      if (c == '\n') {
        lineSize = std::max(lineSize, run.size);
        endLine();
        continue;
      }
      float w = run.size * (utf8::IsWide(c) ? WIDE_WIDTH : LATIN_WIDTH);
      // At size 40 a Latin character is 22 wide, so with a limit of 100 the fifth (110) starts a
      // new line. The lineEmpty test lets a character wider than the limit stand alone without an
      // empty line before it.
      if (text.wrap && maxWidth > 0 && !lineEmpty && lineWidth + w > maxWidth) endLine();
      lineWidth += w;
      lineSize = std::max(lineSize, run.size);
      lineEmpty = false;
    }
  }
  endLine();
  return {widest, height};
}

}  // namespace engine
