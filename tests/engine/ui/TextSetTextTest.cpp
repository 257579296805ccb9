#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/AllocationCounter.h"
#include "engine/ui/Text.h"

namespace {

// Labels updated every frame from a kept buffer: the text goes into the kept string and
// the runs follow it.
TEST(TextSetTextTest, NewTextReplacesTheRunsWithoutAllocatingOnceGrown) {
  engine::Text text;
  text.richText = false;
  std::string buffer = "a label longer than a small string holds: 100";
  text.SetText(buffer);
  ASSERT_EQ(1u, text.runs().size());
  std::uint64_t before = engine::AllocationCount();
  buffer.replace(buffer.size() - 3, 3, "250");
  text.SetText(buffer);
  text.SetText(std::string_view(buffer));  // unchanged: nothing to do
  EXPECT_EQ(buffer, text.text());
  EXPECT_EQ(before, engine::AllocationCount());
  EXPECT_EQ(buffer, text.runs().front().text);
}

TEST(TextSetTextTest, EveryArgumentFormSetsTheText) {
  engine::Text text;
  text.SetText("literal");
  EXPECT_EQ("literal", text.text());
  text.SetText(std::string("a temporary string that is not short at all"));
  EXPECT_EQ("a temporary string that is not short at all", text.text());
  text.SetText(std::string("short"));  // into the kept, larger string
  EXPECT_EQ("short", text.text());
  text.SetText(std::string_view(text.text()).substr(1, 3));  // from its own text
  EXPECT_EQ("hor", text.text());
  text.SetText(std::string_view());
  EXPECT_TRUE(text.text().empty());
  EXPECT_TRUE(text.runs().empty());
}

}  // namespace
