/*
 * Steps through UTF-8 text from the front, one character at a time. CharLength alone decides where
 * a character ends, and the other functions that take text build on it, so they agree on
 * boundaries even in malformed text.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t CharLength(std::string_view text, std::size_t index) {
  if (index >= text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[index]);
  // The lead byte's high bits give the length: 0xE4 >> 4 is 0xE, so 3 bytes. A stray 0x80 matches
  // no pattern and counts as 1.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (index + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[index + i]))) return 1;
  }
  return length;
}

char32_t Decode(std::string_view text, std::size_t index) {
  std::size_t length = CharLength(text, index);
  if (length == 0) return 0;
  auto lead = static_cast<unsigned char>(text[index]);
  if (length == 1) return lead;
  // The mask strips the length marks. For E4 B8 AD it is 0x0F, and c goes 0x4, 0x138, 0x4E2D.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
  return c;
}

std::size_t Count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) ++n;
  return n;
}

std::size_t PrefixBytes(std::string_view text, std::size_t maxChars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < maxChars && i < text.size(); ++n) i += CharLength(text, i);
  return i;
}

bool PopBack(std::string& text) {
  if (text.empty()) return false;
  std::size_t last = 0;
  // Leaves last at the start of the final character; a malformed tail loses one byte.
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) last = i;
  text.erase(last);
  return true;
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace engine::utf8
