// Text through SDL_ttf: size runs, the Latin/Chinese fallback checked against the fonts' own
// glyph coverage, wrapping, alignment and the measure hook.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PresentWorld.h"
#include "engine/render/sdl/FontSet.h"
#include "engine/render/sdl/TextLayout.h"
#include "engine/render/sdl/TextSystem.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace {

using engine::FontFace;
using engine::FontFamily;
using engine::FontSet;
using engine::LayOutText;
using engine::ParseRichText;
using engine::TextLayout;
using engine::TextStyle;
using presenttest::PresentWorld;

// Lays text out at scale 1, so a font size in the markup is also the pixel size of its segment. A
// maxWidth of 0 turns wrapping off, and size applies to the text outside any size tag.
TextLayout Lay(const FontSet& fonts, const std::string& text, FontFamily family = FontFamily::Latin, float maxWidth = 0,
               float size = 40) {
  return LayOutText(fonts, ParseRichText(text, size), TextStyle{family, 1, maxWidth, 1});
}

// A line is cut into segments where the size or the face changes, so its text has to be joined
// again before it can be compared.
std::string LineText(const engine::TextLine& line) {
  std::string s;
  for (const auto& segment : line.segments) s += segment.text;
  return s;
}

// The fonts' coverage as SDL_ttf itself reports it, opened apart from the FontSet.
class Coverage {
 public:
  // SDL_ttf counts its TTF_Init calls, so this one pairs with the TTF_Quit in the destructor and
  // does not disturb a FontSet alive at the same time. A font that fails to open stays null, which
  // ok() reports.
  Coverage() {
    TTF_Init();
    latin_ = TTF_OpenFont(engine::FontPaths().latin.c_str(), 20);
    chinese_ = TTF_OpenFont(engine::FontPaths().chinese.c_str(), 20);
  }
  ~Coverage() {
    // Fonts must be closed before TTF_Quit, since the library they belong to may be gone after it.
    if (latin_ != nullptr) TTF_CloseFont(latin_);
    if (chinese_ != nullptr) TTF_CloseFont(chinese_);
    TTF_Quit();
  }
  bool ok() const { return latin_ != nullptr && chinese_ != nullptr; }
  bool Has(FontFace face, char32_t c) const {
    // SDL_ttf answers with the glyph's index, or 0 when the font lacks the character, so the
    // result is compared with 0 and not with 1.
    return TTF_GlyphIsProvided32(face == FontFace::Latin ? latin_ : chinese_, static_cast<Uint32>(c)) != 0;
  }

 private:
  TTF_Font* latin_ = nullptr;
  TTF_Font* chinese_ = nullptr;
};

TEST(TextTest, NoRunIsDrawnBelowTheReadableFloor) {
  FontSet fonts;
  ASSERT_TRUE(fonts.AnyAvailable());
  // The scale is one third: size 48 becomes 16 pixels and stays, while size 15 would become 5 and
  // meets the floor.
  const float scale = 414.0f / 1242;  // the 2688-unit canvas in a 414-wide window
  struct Case {
    const char* text;
    FontFamily family;
  } cases[] = {{"1.5K <size=15>Metres Left</size >", FontFamily::Latin},
               {"1.5K <size=15>剩余米数</size >", FontFamily::Chinese}};
  for (const Case& c : cases) {
    TextLayout layout = LayOutText(fonts, ParseRichText(c.text, 48), TextStyle{c.family, scale, 0, 1});
    ASSERT_EQ(1u, layout.lines.size()) << c.text;
    const auto& segments = layout.lines[0].segments;
    // The number of segments is left open because a change of face inside a label splits it as
    // well; the checks use just the first segment, at size 48, and the last, at size 15.
    ASSERT_GE(segments.size(), 2u) << c.text;
    EXPECT_EQ(16, segments.front().pixelSize) << c.text;  // big enough: scaled as it is
    EXPECT_EQ(engine::MIN_DRAWN_PIXEL_SIZE, segments.back().pixelSize) << c.text;  // 5 px raised to 9
    EXPECT_GE(layout.lines[0].height, static_cast<float>(engine::MIN_DRAWN_PIXEL_SIZE)) << c.text;
  }
  // The floor belongs to the layout step. Parsing keeps the size as written, so the same runs can
  // be laid out again at another scale.
  EXPECT_EQ(15.0f, ParseRichText("1.5K <size=15>Metres Left</size >", 48).back().size);  // the model keeps 15
}

TEST(TextTest, SizeRunsAreMeasuredSmallerThanTheTextAroundThem) {
  FontSet fonts;
  ASSERT_TRUE(fonts.AnyAvailable());
  // The closing tag is written with a space before its bracket; the parser has to accept that
  // form, or the tag would show up in the text of the second segment.
  TextLayout tagged = Lay(fonts, "1.5K <size=15>Metres Left</size >");
  ASSERT_EQ(1u, tagged.lines.size());
  const auto& segments = tagged.lines[0].segments;
  ASSERT_EQ(2u, segments.size());
  EXPECT_EQ("1.5K ", segments[0].text);
  EXPECT_EQ(40, segments[0].pixelSize);
  EXPECT_EQ("Metres Left", segments[1].text);
  EXPECT_EQ(15, segments[1].pixelSize);
  EXPECT_LT(segments[1].ascent, segments[0].ascent);
  // The space before the tag belongs to the first run, so the second run starts where the width of
  // "1.5K " ends, with no gap to add.
  EXPECT_NEAR(segments[1].x, segments[0].width, 0.5f);  // follows on the same baseline

  TextLayout plain = Lay(fonts, "1.5K Metres Left");
  // The same words laid out alone at size 15 give the width that the tagged run should have inside
  // the mixed line.
  TextLayout small = Lay(fonts, "Metres Left", FontFamily::Latin, 0, 15);
  EXPECT_LT(tagged.width, plain.width);
  EXPECT_NEAR(segments[1].width, small.width, 1);
  EXPECT_EQ(plain.height, tagged.height);  // the line is as tall as its largest run
  EXPECT_LT(small.height, tagged.height);
}

TEST(TextTest, FallbackPicksTheFaceThatHasTheGlyph) {
  FontSet fonts;
  Coverage coverage;
  ASSERT_TRUE(coverage.ok());
  // The two fonts cover different scripts: neither draws both.
  EXPECT_FALSE(coverage.Has(FontFace::Latin, U'米'));
  EXPECT_FALSE(coverage.Has(FontFace::Chinese, U'K'));

  const char32_t characters[] = {U'K', U'1', U'.', U' ', U'米', U'漂', U'鱼', U'·', U'é', U'€', U'，'};
  for (FontFamily family : {FontFamily::Latin, FontFamily::Chinese}) {
    FontFace own = FontSet::FamilyFace(family);
    FontFace other = FontSet::OtherFace(own);
    for (char32_t c : characters) {
      EXPECT_EQ(coverage.Has(own, c), fonts.HasGlyph(own, c)) << static_cast<int>(c);
      // The label's own face wins if it has the character, and also if neither face has it; the
      // other face is taken when it alone can draw the character. In a Latin label 'K' stays Latin
      // and '米' moves to the Chinese face.
      FontFace expected = coverage.Has(own, c) || !coverage.Has(other, c) ? own : other;
      EXPECT_EQ(expected, fonts.FaceFor(family, c))
          << "family " << static_cast<int>(family) << " char " << static_cast<int>(c);
    }
  }
  // These two fixed answers do not depend on the computed expectation above, so a mistake shared
  // by the rule and the code under test would still show here.
  EXPECT_EQ(FontFace::Chinese, fonts.FaceFor(FontFamily::Latin, U'米'));
  EXPECT_EQ(FontFace::Latin, fonts.FaceFor(FontFamily::Chinese, U'K'));
}

TEST(TextTest, MixedScriptLabelsRenderWhole) {
  FontSet fonts;
  Coverage coverage;
  for (FontFamily family : {FontFamily::Latin, FontFamily::Chinese}) {
    TextLayout layout = Lay(fonts, "12.5K 米", family);
    ASSERT_EQ(1u, layout.lines.size());
    EXPECT_EQ("12.5K 米", LineText(layout.lines[0]));
    std::set<FontFace> faces;
    for (const auto& segment : layout.lines[0].segments) {
      faces.insert(segment.face);
      // The index counts bytes of UTF-8, so it advances by the length of the character: '米' takes
      // three bytes, and a step of one would decode from the middle of it.
      for (std::size_t i = 0; i < segment.text.size(); i += engine::utf8::CharLength(segment.text, i)) {
        char32_t c = engine::utf8::Decode(segment.text, i);
        EXPECT_TRUE(coverage.Has(segment.face, c)) << "a box for " << static_cast<int>(c);
      }
    }
    EXPECT_EQ(2u, faces.size());  // both faces take part
  }
}

// Ink of a one-character label, as a string of on/off pixels.
std::string Glyph(PresentWorld& w, engine::Text* label, const std::string& text, FontFamily family) {
  // Text and family are set before the frame is drawn because the pixels read below come from that
  // frame. The label is reused between calls, so two results differ only through the text and the
  // family.
  label->SetText(text);
  label->fontFamily = family;
  w.Frame();
  std::string ink;
  // The window is fixed at 200 by 200 pixels, so two strings can be compared position by position,
  // and equal strings mean the same picture in the same place. A pixel close to the black
  // background gives '.', anything else '#'.
  for (int y = 600; y < 800; ++y) {
    for (int x = 100; x < 300; ++x) ink += presenttest::Near(w.At(x, y), presenttest::Rgb(0, 0, 0), 60) ? '.' : '#';
  }
  return ink;
}

TEST(TextTest, ChineseCharactersDrawAsGlyphsNotBoxes) {
  PresentWorld w;
  engine::Text* label = engine::ui::CreateText(w.scene(), "Glyph", w.root(), "", 300);
  label->alignment = engine::TextAnchor::MiddleCenter;
  PresentWorld::Place(label, {300, 1800, 600, 600});  // pixels 100..300 x 600..800
  std::string piao = Glyph(w, label, "漂", FontFamily::Chinese);
  std::string liu = Glyph(w, label, "流", FontFamily::Chinese);
  std::string yu = Glyph(w, label, "鱼", FontFamily::Chinese);
  // Comparing pictures proves nothing if they are all blank, so ink is required first.
  EXPECT_NE(std::string::npos, piao.find('#'));
  // Missing glyphs would all be the same box.
  EXPECT_NE(piao, liu);
  EXPECT_NE(liu, yu);
  // A Latin label falls back to the Chinese face for them: the very same picture.
  EXPECT_EQ(piao, Glyph(w, label, "漂", FontFamily::Latin));
  // And a Chinese label draws Latin letters with the Latin face, not boxes.
  EXPECT_EQ(Glyph(w, label, "K", FontFamily::Latin), Glyph(w, label, "K", FontFamily::Chinese));
}

TEST(TextTest, WrappingBreaksAtSpacesBetweenWideCharactersAndInsideLongWords) {
  FontSet fonts;
  struct Case {
    const char* text;
    FontFamily family;
    float maxWidth;
    std::size_t lines;  // 0: more than one, count not fixed
    const char* joined;  // the lines' text joined with `separator`
    const char* separator;
  };
  const Case cases[] = {
      {"one two three four five six", FontFamily::Latin, 200, 0, "one two three four five six", " "},
      {"钓鱼钓鱼钓鱼钓鱼钓鱼", FontFamily::Chinese, 130, 4, "钓鱼钓鱼钓鱼钓鱼钓鱼", ""},
      {"Supercalifragilistic", FontFamily::Latin, 90, 0, "Supercalifragilistic", ""},
      {"first\nsecond", FontFamily::Latin, 0, 2, "first|second", "|"},
      {"ends with a break\n", FontFamily::Latin, 0, 2, "ends with a break|", "|"},
      {"no wrap at all, however long the line runs", FontFamily::Latin, 0, 1,
       "no wrap at all, however long the line runs", ""},
  };
  for (const Case& c : cases) {
    TextLayout layout = Lay(fonts, c.text, c.family, c.maxWidth);
    if (c.lines > 0) {
      EXPECT_EQ(c.lines, layout.lines.size()) << c.text;
    } else {
      EXPECT_GT(layout.lines.size(), 1u) << c.text;
    }
    std::string joined;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      std::string line = LineText(layout.lines[i]);
      // With maxWidth 0 there is no limit to hold a line to, so the width and edge checks apply to
      // the wrapped cases alone.
      if (c.maxWidth > 0) {
        EXPECT_LE(layout.lines[i].width, c.maxWidth) << c.text << ": " << line;
        EXPECT_FALSE(!line.empty() && (line.front() == ' ' || line.back() == ' ')) << c.text << ": '" << line << "'";
      }
      joined += (i > 0 ? c.separator : "") + line;
    }
    EXPECT_EQ(c.joined, joined);
    float height = 0;
    for (const auto& line : layout.lines) height += line.height;
    EXPECT_FLOAT_EQ(height, layout.height);
  }
  // Empty text gives no line at all, unlike a trailing newline, which gives an empty last line in
  // the table above. A size tag with nothing inside counts as empty too.
  EXPECT_TRUE(Lay(fonts, "").lines.empty());
  EXPECT_TRUE(Lay(fonts, "<size=15></size >").lines.empty());
}

TEST(TextTest, AlignmentPlacesTheTextInItsRect) {
  struct Case {
    engine::TextAnchor anchor;
    float x;  // where the ink sits across the rect: 0 left, 0.5 centre, 1 right
    float y;  // 0 bottom .. 1 top
  };
  const Case cases[] = {
      {engine::TextAnchor::UpperLeft, 0, 1},
      {engine::TextAnchor::MiddleCenter, 0.5f, 0.5f},
      {engine::TextAnchor::LowerRight, 1, 0},
      {engine::TextAnchor::MiddleRight, 1, 0.5f},
  };
  for (const Case& c : cases) {
    PresentWorld w;
    engine::Text* label = engine::ui::CreateText(w.scene(), "Label", w.root(), "Gold 99", 90);
    label->alignment = c.anchor;
    PresentWorld::Place(label, {150, 900, 900, 600});  // pixels 50..350 x 300..500
    w.Frame();
    presenttest::Box ink = w.DrawnAnywhere();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.x0, 50);
    EXPECT_LE(ink.x1, 350);
    EXPECT_GE(ink.y0, 300);
    EXPECT_LE(ink.y1, 500);
    // Spare is the part of the 300 by 200 pixel rect that the ink leaves free, and the anchor
    // decides how much of it lies before the ink. Ink 100 pixels wide leaves 200, so a centred
    // label starts near 50 + 100 = 150.
    float spareX = 300.0f - static_cast<float>(ink.width());
    float spareY = 200.0f - static_cast<float>(ink.height());
    EXPECT_NEAR(static_cast<float>(ink.x0 - 50), spareX * c.x, 8) << static_cast<int>(c.anchor);
    // Rows count upwards here, so an upper anchor puts the whole spare height below the ink. The
    // tolerance is wider than across because a line's height includes room for descenders, which
    // "Gold 99" does not use.
    EXPECT_NEAR(static_cast<float>(ink.y0 - 300), spareY * c.y, 14) << static_cast<int>(c.anchor);
  }
}

TEST(TextTest, MissingFontFilesLeaveTheOtherFaceOrNothing) {
  FontSet none(engine::FontPaths{"/nonexistent/latin.ttf", "/nonexistent/chinese.ttf"});
  EXPECT_FALSE(none.AnyAvailable());
  EXPECT_TRUE(Lay(none, "Gold 10").lines.empty());

  FontSet chineseOnly(engine::FontPaths{"/nonexistent/latin.ttf", engine::FontPaths().chinese});
  EXPECT_FALSE(chineseOnly.IsAvailable(FontFace::Latin));
  // The Chinese font has no 'K', yet with the Latin file missing it is the face that is left, so
  // FaceFor must name it instead of a face that never loaded.
  EXPECT_EQ(FontFace::Chinese, chineseOnly.FaceFor(FontFamily::Latin, U'K'));
  TextLayout layout = Lay(chineseOnly, "米 K");
  ASSERT_EQ(1u, layout.lines.size());
  EXPECT_GT(layout.width, 0);
}

TEST(TextTest, TheSharedTextSystemMeasuresLabelsForLayout) {
  engine::Engine e;
  engine::Text* label = e.scene().CreateGameObject("Label")->AddComponent<engine::Text>();
  label->SetText("Metres Left <size=15>per second</size >");
  label->fontSize = 50;
  // Nothing holds the text system yet, so PreferredSize has to fall back to the estimate.
  engine::Vector2 estimate = engine::Text::EstimateSize(*label, 0);
  EXPECT_EQ(estimate, label->PreferredSize());
  {
    // The inner scope decides when the hook goes: this pointer is the last holder once the
    // temporary from the second Acquire has died, and it is released at the closing brace. Another
    // holder still alive at that point would make the final check fail.
    std::shared_ptr<engine::TextSystem> text = engine::TextSystem::Acquire();
    EXPECT_EQ(text, engine::TextSystem::Acquire());  // one for the process
    engine::Vector2 measured = label->PreferredSize();
    EXPECT_EQ(text->Measure(*label, 0), measured);
    // If the estimate and the measured size were equal, the test could not tell whether the hook
    // was in use.
    EXPECT_NE(estimate, measured);
    TextLayout layout = text->LayOut(*label, 1, 0);
    EXPECT_FLOAT_EQ(layout.width, measured.x);
    EXPECT_FLOAT_EQ(layout.height, measured.y);
    // Half the natural width forces a wrap, so the label must get no wider than the limit and
    // taller than its single line.
    engine::Vector2 wrapped = label->PreferredSize(measured.x / 2);
    EXPECT_LE(wrapped.x, measured.x / 2);
    EXPECT_GT(wrapped.y, measured.y);
  }
  EXPECT_EQ(estimate, label->PreferredSize());  // the hook left with the last holder
}

}  // namespace
