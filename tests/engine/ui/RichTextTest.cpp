/*
 * Checks how size tags split a string into runs of text and size, first through ParseRichText and
 * then through a Text widget, whose runs must follow later changes to its font size, rich text
 * flag and string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::ParseRichText;
using engine::TextRun;

struct Case {
  const char* text;
  std::vector<TextRun> runs;
};

// The base size is 40. A closing tag returns to the enclosing size and may contain spaces. A tag
// with a bad size, or a closing tag with nothing open, stays as literal text. Neighbouring runs of
// equal size merge, and empty ones are dropped.
TEST(RichTextTest, SizeTagsSplitTheTextIntoRuns) {
  const Case cases[] = {
      {"1.5K <size=15>Metres Left</size >", {{"1.5K ", 40}, {"Metres Left", 15}}},
      {"12 <size=15>m</size> left", {{"12 ", 40}, {"m", 15}, {" left", 40}}},
      {"a<size=20>b</size   >c", {{"a", 40}, {"b", 20}, {"c", 40}}},
      {"<size=10>a<size=20>b</size>c</size>d", {{"a", 10}, {"b", 20}, {"c", 10}, {"d", 40}}},
      {"<size=12.5>x</size>", {{"x", 12.5f}}},
      {"9 <size=15>unclosed", {{"9 ", 40}, {"unclosed", 15}}},
      {"a</size>b", {{"a</size>b", 40}}},
      {"<size=abc>x</size>", {{"<size=abc>x</size>", 40}}},
      {"<size=-3>x</size>", {{"<size=-3>x</size>", 40}}},
      {"<size=>x", {{"<size=>x", 40}}},
      {"<b>bold</b> < 3", {{"<b>bold</b> < 3", 40}}},
      {"<size=40>same</size> size", {{"same size", 40}}},
      {"<size=15></size>", {}},
      {"", {}},
      {"你好<size=20>世界</size >", {{"你好", 40}, {"世界", 20}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.runs, ParseRichText(c.text, 40)) << c.text;
}

TEST(RichTextTest, TextWidgetFollowsItsSettings) {
  uitest::UiWorld w;
  engine::Text* label = engine::ui::CreateText(w.scene(), "Label", w.root(), "7 <size=15>Metres Left</size >", 60);
  EXPECT_EQ((std::vector<TextRun>{{"7 ", 60}, {"Metres Left", 15}}), label->runs());
  EXPECT_EQ("7 Metres Left", label->plainText());
  // Only text outside the tags follows fontSize; a tag's size is absolute.
  label->fontSize = 50;
  EXPECT_EQ(50, label->runs().front().size);
  label->richText = false;
  EXPECT_EQ((std::vector<TextRun>{{"7 <size=15>Metres Left</size >", 50}}), label->runs());
  label->SetText("");
  EXPECT_TRUE(label->runs().empty());
}

}  // namespace
