#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Small UTF-8 helpers for text widgets. Malformed bytes count as one character each, so
// nothing here can loop forever or run past the end.

// Byte length of the character that starts at text[index] (1..4, clipped to the text).
std::size_t CharLength(std::string_view text, std::size_t index);
// The character at text[index], decoded; malformed bytes decode as themselves.
char32_t Decode(std::string_view text, std::size_t index);
// Number of characters.
std::size_t Count(std::string_view text);
// Byte offset just past the first maxChars characters.
std::size_t PrefixBytes(std::string_view text, std::size_t maxChars);
// Removes the last character; false when the text was empty.
bool PopBack(std::string& text);
// Wide (CJK, full-width) characters take about twice the room of Latin ones.
bool IsWide(char32_t c);

}  // namespace engine::utf8
