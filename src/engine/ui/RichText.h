#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stretch of text drawn at one size.
struct TextRun {
  std::string text;
  float size = 0;

  bool operator==(const TextRun&) const = default;
};

// Splits text with size tags into runs. Understood markup:
//   <size=N>…</size>   N a non-negative number (decimals allowed) in canvas units;
//   </size >           the closing tag may carry blanks before '>', as the game's texts do.
// Tags nest. A size that is never closed runs to the end of the text. Anything else that
// looks like a tag (another tag name, a bad number, a closing tag with nothing open) is
// ordinary text and stays visible. Adjacent runs of one size are merged; empty runs are
// dropped, so an empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize);
// Same, into out (cleared first; its capacity is reused).
void ParseRichText(std::string_view text, float baseSize, std::vector<TextRun>& out);

}  // namespace engine
