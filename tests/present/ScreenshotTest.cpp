// Off-screen pictures of small scenes, checked pixel by pixel where drawing must (or must not)
// have happened.
#include <gtest/gtest.h>

#include <fstream>

#include "PresentWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/sdl/SceneDrawer.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::Vector2;
using presenttest::Near;
using presenttest::PresentWorld;
using presenttest::Rgb;

// A table test with a fresh world per case, so nothing drawn for one case can show in the next.
// The expected colour is art times tint, then blended by alpha over the black background: white
// art tinted {0.2, 0.6, 1} gives 0.2 * 255 = 51 and 0.6 * 255 = 153, and green at alpha 0.25 gives
// 63.75, rounded to 64.
TEST(ScreenshotTest, SpriteShowsItsColourAtItsCentreUnderTheCamera) {
  struct Case {
    const char* fill;
    Color color;
    presenttest::Pixel expected;
  };
  const Case cases[] = {
      {"#ff0000", Color::White(), Rgb(255, 0, 0)},
      {"#ffffff", {0.2f, 0.6f, 1, 1}, Rgb(51, 153, 255)},  // the colour multiplies the art
      {"#ffffff", Color::White().WithAlpha(0.5f), Rgb(128, 128, 128)},  // half over black
      {"#00ff00", {1, 1, 1, 0.25f}, Rgb(0, 64, 0)},
  };
  for (const Case& c : cases) {
    PresentWorld w;
    engine::SpriteRenderer* r = w.WorldSprite(w.FlatSprite("square", c.fill), {1, 2, 0});
    r->color = c.color;
    w.Frame();
    Vector2 centre = PresentWorld::WorldToPixel({1, 2});
    EXPECT_TRUE(Near(w.At(centre), c.expected)) << c.fill << ": " << w.At(centre);
    // One world unit wide: nothing beyond half a unit from the centre.
    EXPECT_TRUE(Near(w.At(centre + Vector2{PresentWorld::PPU * 0.6f, 0}), Rgb(0, 0, 0)));
    EXPECT_TRUE(Near(w.At(centre - Vector2{0, PresentWorld::PPU * 0.6f}), Rgb(0, 0, 0)));
    // The two probes above look at single pixels; the bounding box of everything drawn also
    // catches stray pixels elsewhere and a wrong size. The slack of 2 pixels leaves room for edges
    // that fall between pixels.
    presenttest::Box box = w.DrawnAnywhere();
    EXPECT_NEAR(box.width(), PresentWorld::PPU, 2);
    EXPECT_NEAR(box.height(), PresentWorld::PPU, 2);
  }
}

// The sprite stands off the world's origin and the camera is moved onto it, so it must land in the
// middle of the window. The half height of 2.5 shows half as much world, which doubles the
// one-unit sprite to 2 * PPU pixels.
TEST(ScreenshotTest, TheCameraPositionAndSizeMoveTheWorld) {
  PresentWorld w;
  w.WorldSprite(w.FlatSprite("red", "#ff0000"), {2, 1, 0});
  w.camera->transform().SetPosition({2, 1, -10});
  w.camera->orthographicSize = 2.5f;  // twice as close
  w.Frame();
  presenttest::Box box = w.DrawnAnywhere();
  EXPECT_NEAR(box.width(), 2 * PresentWorld::PPU, 2);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, PresentWorld::WIDTH / 2.0, 2);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, PresentWorld::HEIGHT / 2.0, 2);
}

// Red covers world x from -0.5 to 0.5 and blue, shifted by 0.25, from -0.25 to 0.75. They overlap
// from -0.25 to 0.5, so the probe at 0.1 shows the winner, while -0.4 is red alone and 0.65 is
// blue alone.
TEST(ScreenshotTest, SortingOrderDecidesWhatIsOnTop) {
  struct Case {
    int redOrder;
    int blueOrder;
    presenttest::Pixel top;
  };
  // Orders compare as signed numbers, so -5 lies over -6. Red is created before blue in each case,
  // which is what makes blue the winner of the tie.
  const Case cases[] = {
      {1, 0, Rgb(255, 0, 0)},
      {0, 1, Rgb(0, 0, 255)},
      {-5, -6, Rgb(255, 0, 0)},
      {3, 3, Rgb(0, 0, 255)},  // equal orders: the later object in the scene draws over
  };
  for (const Case& c : cases) {
    PresentWorld w;
    w.WorldSprite(w.FlatSprite("red", "#ff0000"), {0, 0, 0}, c.redOrder);
    w.WorldSprite(w.FlatSprite("blue", "#0000ff"), {0.25f, 0, 0}, c.blueOrder);
    w.Frame();
    EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({0.1f, 0})), c.top)) << c.redOrder << " vs " << c.blueOrder;
    // Where they do not overlap each shows.
    EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-0.4f, 0})), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({0.65f, 0})), Rgb(0, 0, 255)));
  }
}

TEST(ScreenshotTest, FlipMirrorsAboutTheCentre) {
  PresentWorld w;
  // The art is half red, half blue, so a mirror image can be told from the original. The temporary
  // stream closes at the end of this statement, so the file is complete on disk before a frame
  // needs it.
  std::ofstream(w.dir.Path() / "halves.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                                             << R"(<rect x="0" y="0" width="32" height="64" fill="#ff0000"/>)"
                                             << R"(<rect x="32" y="0" width="32" height="64" fill="#0000ff"/></svg>)";
  // 64 pixels at 64 per unit make a sprite one unit wide, so the probes at -0.25 and 0.25 sit in
  // the middle of each half. The world gets a pointer to this local, which therefore has to live
  // through every frame below.
  engine::Sprite halves("halves", "halves.svg", {64, 64}, 64);
  engine::SpriteRenderer* r = w.WorldSprite(&halves, {0, 0, 0});
  w.Frame();
  Vector2 left = PresentWorld::WorldToPixel({-0.25f, 0});
  Vector2 right = PresentWorld::WorldToPixel({0.25f, 0});
  EXPECT_TRUE(Near(w.At(left), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(w.At(right), Rgb(0, 0, 255)));
  r->flipX = true;
  w.Frame();
  EXPECT_TRUE(Near(w.At(left), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(w.At(right), Rgb(255, 0, 0)));
  // The flag is cleared before the scale turns negative, so the mirroring seen in the last frame
  // comes from the scale alone.
  r->flipX = false;
  r->transform().SetLocalScale({-1, 1, 1});  // a negative scale mirrors too
  w.Frame();
  EXPECT_TRUE(Near(w.At(left), Rgb(0, 0, 255)));
}

// Each case hides a world sprite and a canvas image by the same means. The first frame proves that
// both were visible, without which an empty second frame would prove nothing.
TEST(ScreenshotTest, HiddenThingsAreNotDrawn) {
  struct Case {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // work on the two objects passed in.
    void (*hide)(engine::SpriteRenderer& sprite, engine::Image& image);
  };
  const Case cases[] = {
      {"renderer off",
       [](engine::SpriteRenderer& s, engine::Image& i) {
         s.SetEnabled(false);
         i.SetEnabled(false);
       }},
      {"object off",
       [](engine::SpriteRenderer& s, engine::Image& i) {
         s.gameObject().SetActive(false);
         i.gameObject().SetActive(false);
       }},
      {"parent off",
       [](engine::SpriteRenderer& s, engine::Image& i) {
         // The parent here is the Holder object made in the loop, and for the image it is the
         // canvas. The sprite and the image are not switched off themselves, so this checks that
         // an inactive ancestor hides what is below it.
         s.transform().parent()->gameObject().SetActive(false);
         i.canvas()->gameObject().SetActive(false);
       }},
      {"alpha 0",
       [](engine::SpriteRenderer& s, engine::Image& i) {
         s.color.a = 0;
         i.color.a = 0;
       }},
  };
  for (const Case& c : cases) {
    PresentWorld w;
    engine::GameObject* holder = w.scene().CreateGameObject("Holder");
    engine::SpriteRenderer* sprite = w.WorldSprite(w.FlatSprite("red", "#ff0000"), {0, 2, 0});
    sprite->transform().SetParent(&holder->transform());
    engine::Image* image = engine::ui::CreateImage(w.scene(), "Green", w.root(), {0, 1, 0, 1});
    PresentWorld::Place(image, {300, 300, 300, 300});
    w.Frame();
    Vector2 spriteAt = PresentWorld::WorldToPixel({0, 2});
    // The image covers 300 to 600 on both canvas axes, so 450 is its middle.
    Vector2 imageAt = PresentWorld::CanvasToPixel({450, 450});
    ASSERT_TRUE(Near(w.At(spriteAt), Rgb(255, 0, 0))) << c.how;
    ASSERT_TRUE(Near(w.At(imageAt), Rgb(0, 255, 0))) << c.how;
    c.hide(*sprite, *image);
    w.Frame();
    // The whole picture is searched rather than the two probed pixels, so a hidden object that is
    // drawn somewhere else fails too.
    EXPECT_TRUE(w.DrawnAnywhere().empty()) << c.how;
  }
}

TEST(ScreenshotTest, ParticlesWithoutASpriteDrawAsSquares) {
  PresentWorld w;
  engine::GameObject* o = w.scene().CreateGameObject("Burst");
  o->transform().SetPosition({-1, -1, 0});
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->emissionRate = 0;
  ps->burstCount = 3;
  ps->startSpeed = 0;
  ps->startSize = 0.5f;
  ps->startColor = {0, 1, 0, 1};
  // Both start colours are made equal, so whichever of them, or whatever mix, a particle takes,
  // the probe expects pure green.
  ps->startColorAlt = ps->startColor;
  ps->Play();
  w.Frame();
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-1, -1})), Rgb(0, 255, 0)));
  presenttest::Box box = w.DrawnAnywhere();
  EXPECT_NEAR(box.width(), 0.5 * PresentWorld::PPU, 2);
}

TEST(ScreenshotTest, WorldLinesDrawAmongTheSpritesByOrder) {
  PresentWorld w;
  w.renderer.SetWorldLineSource([](const engine::Scene&, std::vector<engine::WorldLine>& out) {
    // A yellow line from x -2 to 2 at height 0, 0.1 units thick, with order 5. It reaches 0.05 to
    // either side, so the probe at height 0.2 must stay black.
    out.push_back({{-2, 0}, {2, 0}, 0.1f, {1, 1, 0, 1}, 5});
  });
  // The sprite covers x from 0.5 to 1.5 of the line. Its order of 4 puts it under the line at
  // first; raising it to 6 further down puts it on top, while the line keeps its 5.
  engine::SpriteRenderer* cover = w.WorldSprite(w.FlatSprite("blue", "#0000ff"), {1, 0, 0}, 4);
  w.Frame();
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-1, 0})), Rgb(255, 255, 0)));
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({1, 0})), Rgb(255, 255, 0)));  // over the order-4 sprite
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-1, 0.2f})), Rgb(0, 0, 0)));
  cover->sortingOrder = 6;
  w.Frame();
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({1, 0})), Rgb(0, 0, 255)));
}

TEST(ScreenshotTest, ImagesFillMetersAndScrollViewsClip) {
  PresentWorld w;
  engine::Image* meter = engine::ui::CreateImage(w.scene(), "Meter", w.root(), {1, 0, 0, 1});
  // The meter runs from x 150 to 1050. A fill of 0.25 covers 225 units and ends at x 375, so the
  // probe at 200 is filled and the one at 500 is not.
  PresentWorld::Place(meter, {150, 2000, 900, 150});
  meter->type = engine::Image::Type::Filled;
  meter->SetFillAmount(0.25f);

  engine::ScrollView* list = engine::ui::CreateScrollView(w.scene(), "List", w.root());
  PresentWorld::Place(list, {150, 300, 900, 600});
  // The row is not placed by hand: it hangs under the list's content and gets its rect from the
  // layout, which takes the preferred height set on the next line. At 2000 units it cannot fit the
  // 600-unit list, so it has to be clipped.
  engine::Image* row = engine::ui::CreateImage(w.scene(), "Row", &list->content->transform(), {0, 0, 1, 1});
  row->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = 2000;  // taller than the window
  w.Frame();

  auto px = PresentWorld::CanvasToPixel;
  EXPECT_TRUE(Near(w.At(px({200, 2075})), Rgb(255, 0, 0)));  // inside the first quarter
  EXPECT_TRUE(Near(w.At(px({500, 2075})), Rgb(0, 0, 0)));  // past it
  EXPECT_TRUE(Near(w.At(px({600, 600})), Rgb(0, 0, 255)));  // the row inside the viewport
  EXPECT_TRUE(Near(w.At(px({600, 250})), Rgb(0, 0, 0)));  // the row goes on below it: clipped
  // The search stops at canvas y 1500 to leave out the meter, which starts at 2000. What remains
  // is the visible part of the row, and its edges must match the list's own, y 300 and 900.
  presenttest::Box rows = w.Drawn(0, 0, PresentWorld::WIDTH - 1, static_cast<int>(px({0, 1500}).y));
  EXPECT_NEAR(rows.y0, px({0, 300}).y, 1.5);
  EXPECT_NEAR(rows.y1, px({0, 900}).y, 1.5);
}

// Large shades are blitted in tiles, small ones filled: both cover their rect and no more.
TEST(ScreenshotTest, TranslucentShadesDarkenExactlyTheirRect) {
  struct Case {
    const char* what;
    engine::UiRect rect;  // canvas units
    Color color;
    presenttest::Pixel inside;
  };
  // Expected values come from blending over the red backdrop: half black leaves 127 of 255, and
  // blue at 0.25 leaves 191 red and adds 64 blue. The window is 414 pixels wide for 1242 canvas
  // units, three units to a pixel, so the odd rect of 1000 by 1301 has edges between whole pixels.
  const Case cases[] = {
      {"small", {300, 300, 150, 150}, {0, 0, 0, 0.5f}, Rgb(127, 0, 0)},
      {"whole window", {0, 0, 1242, 2688}, {0, 0, 0, 0.5f}, Rgb(127, 0, 0)},
      {"odd size, tinted", {100, 250, 1000, 1301}, {0, 0, 1, 0.25f}, Rgb(191, 0, 64)},
  };
  for (const Case& c : cases) {
    PresentWorld w;
    engine::Image* back = engine::ui::CreateImage(w.scene(), "Back", w.root(), {1, 0, 0, 1});
    PresentWorld::Place(back, {0, 0, 1242, 2688});
    // The shade is created after the backdrop under the same parent, so it draws over it.
    engine::Image* shade = engine::ui::CreateImage(w.scene(), "Shade", w.root(), c.color);
    PresentWorld::Place(shade, c.rect);
    w.Frame();
    engine::Vector2 mid = PresentWorld::CanvasToPixel(c.rect.center());
    EXPECT_TRUE(Near(w.At(mid), c.inside, 2)) << c.what << ": " << w.At(mid);
    // Here the background to ignore is red, not black, with a tolerance of 8. The box therefore
    // encloses the pixels that the shade changed, and even the faintest case moves red by 64, well
    // past the tolerance.
    presenttest::Box box = w.Drawn(0, 0, PresentWorld::WIDTH - 1, PresentWorld::HEIGHT - 1, Rgb(255, 0, 0), 8);
    engine::Vector2 low = PresentWorld::CanvasToPixel(c.rect.min());
    engine::Vector2 high = PresentWorld::CanvasToPixel(c.rect.max());
    EXPECT_NEAR(box.x0, low.x, 1) << c.what;
    // x1 is the last changed pixel while high.x is the far edge of the rect, hence the 1 added; y1
    // below is treated the same way.
    EXPECT_NEAR(box.x1 + 1, high.x, 1) << c.what;
    EXPECT_NEAR(box.y0, low.y, 1) << c.what;
    EXPECT_NEAR(box.y1 + 1, high.y, 1) << c.what;
    // Every pixel inside is shaded alike: no seam where the tiles meet.
    for (int x = box.x0; x <= box.x1; x += 7) {
      EXPECT_TRUE(Near(w.At(x, (box.y0 + box.y1) / 2), c.inside, 2)) << c.what << " at x " << x;
    }
    for (int y = box.y0; y <= box.y1; y += 7) {
      EXPECT_TRUE(Near(w.At((box.x0 + box.x1) / 2, y), c.inside, 2)) << c.what << " at y " << y;
    }
  }
}

// The clear is left out only under opaque art over every pixel; else last frame's red shows.
TEST(ScreenshotTest, TheWindowIsClearedUnlessOpaqueArtCoversIt) {
  struct Case {
    const char* what;
    float left;  // world x of the backdrop's left edge
    float alpha;
    presenttest::Pixel atLeftEdge;  // pixel (1, middle)
    presenttest::Pixel inside;
  };
  // The world x of the window's left edge for a camera at x 0: half the window's width in pixels,
  // turned into world units.
  const float windowLeft = -PresentWorld::WIDTH / 2.0f / PresentWorld::PPU;
  // The second case starts the backdrop 3 / PPU units, which is three pixels, inside the window,
  // so pixel 1 falls in the gap and must be black. The translucent case covers the window but
  // still needs the clear: half blue over black is 128, and over a kept frame it would be
  // something else.
  const Case cases[] = {
      {"covers", windowLeft - 0.2f, 1, Rgb(0, 0, 255), Rgb(0, 0, 255)},
      {"three pixels short", windowLeft + 3 / PresentWorld::PPU, 1, Rgb(0, 0, 0), Rgb(0, 0, 255)},
      {"translucent", windowLeft - 0.2f, 0.5f, Rgb(0, 0, 128), Rgb(0, 0, 128)},
  };
  for (const Case& c : cases) {
    PresentWorld w;
    // The sprite is one unit wide and is scaled to 6, so its centre lies 3 units right of the
    // wanted left edge. Its far edge passes the window's right side in all cases.
    engine::SpriteRenderer* back = w.WorldSprite(w.FlatSprite("blue", "#0000ff"), {c.left + 3, 0, 0});
    back->transform().SetLocalScale({6, 10.4f, 1});
    back->color = Color::White().WithAlpha(c.alpha);
    engine::SpriteRenderer* over = w.WorldSprite(w.FlatSprite("red", "#ff0000"), {0, 0, 0}, 5);
    over->transform().SetLocalScale({6, 10.4f, 1});
    // An opaque red sheet first fills the whole window. Once it is hidden, any pixel that is
    // neither cleared nor painted over keeps its red, and several frames in a row also let a
    // translucent backdrop pile up if the clear were missing.
    for (int i = 0; i < 5; ++i) w.Frame();
    over->gameObject().SetActive(false);
    for (int i = 0; i < 5; ++i) w.Frame();
    EXPECT_TRUE(Near(w.At(1, PresentWorld::HEIGHT / 2), c.atLeftEdge)) << c.what << ": " << w.At(1, 448);
    EXPECT_TRUE(Near(w.At(PresentWorld::WIDTH - 2, 2), c.inside)) << c.what << ": " << w.At(412, 2);
  }
}

TEST(ScreenshotTest, ButtonsLookPressedAndDisabled) {
  PresentWorld w;
  // The label is empty so that no text lies over the probed centre, which is 321 + 300 = 621
  // across and 1044 + 300 = 1344 up.
  engine::Button* button = engine::ui::CreateButton(w.scene(), "Button", w.root(), "");
  PresentWorld::Place(button, {321, 1044, 600, 600});
  Vector2 centre = PresentWorld::CanvasToPixel({621, 1344});
  w.Frame();
  EXPECT_TRUE(Near(w.At(centre), Rgb(255, 255, 255)));
  // The touch is given in pixels, the same space as the probe. One frame is enough for each change
  // of look to show in full, so there must be no gradual fade between the tints.
  w.input.TouchDown(0, centre);
  w.Frame();
  EXPECT_TRUE(Near(w.At(centre), Rgb(199, 199, 199))) << w.At(centre);  // pressed tint 0.78
  // The finger is lifted and a frame drawn before the button is disabled, so the disabled look is
  // measured from the resting state.
  w.input.Up(0);
  w.Frame();
  EXPECT_TRUE(Near(w.At(centre), Rgb(255, 255, 255)));
  button->SetInteractable(false);
  w.Frame();
  EXPECT_TRUE(Near(w.At(centre), Rgb(99, 99, 99))) << w.At(centre);  // 0.78 at half alpha over black
}

TEST(ScreenshotTest, ButtonArtSwapsForPressedAndDisabled) {
  PresentWorld w;
  engine::Button* button = engine::ui::CreateButton(w.scene(), "Button", w.root(), "");
  // Only the enabled art is assigned. The disabled art has to be found without further help from
  // the test.
  button->GetComponent<engine::Image>()->sprite = w.ArtSprite("ui/button_enabled.svg");
  PresentWorld::Place(button, {321, 1224, 600, 240});
  Vector2 face = PresentWorld::CanvasToPixel({621, 1344 + 60});
  w.Frame();
  presenttest::Pixel enabled = w.At(face);
  button->SetInteractable(false);
  w.Frame();
  presenttest::Pixel disabled = w.At(face);
  // The disabled art is grey and drawn opaque (its own look, not the half-alpha tint).
  EXPECT_FALSE(Near(enabled, disabled, 20)) << enabled << " " << disabled;
  EXPECT_NEAR(disabled.r, disabled.g, 25) << disabled;
  // A white button under the half-alpha tint reaches about 99 over black, as the previous test
  // shows, so a value above 110 rules that tint out.
  EXPECT_GT(static_cast<int>(disabled.r), 110) << disabled;
}

// The panel spans x 120 to 1120 and y 1000 to 1600. The second probe lies 3 canvas units, one
// pixel, in from the left and top edges, where a round corner leaves the black background showing.
TEST(ScreenshotTest, SlicedPanelsKeepTheirCornersWhenStretched) {
  PresentWorld w;
  engine::Image* panel = engine::ui::CreateImage(w.scene(), "Panel", w.root(), Color::White(),
                                                 w.ArtSprite("ui/panel.svg"));
  PresentWorld::Place(panel, {120, 1000, 1000, 600});
  w.Frame();
  // 60 canvas units in from the left, just below the top edge: on the straight border of a
  // sliced panel; inside the (four times wider) rounded corner of a stretched one.
  EXPECT_FALSE(Near(w.At(PresentWorld::CanvasToPixel({180, 1590})), Rgb(0, 0, 0), 30));
  // The corner itself stays round.
  EXPECT_TRUE(Near(w.At(PresentWorld::CanvasToPixel({123, 1597})), Rgb(0, 0, 0), 30));
}

// The cover is created after the dropdown and would normally hide anything the dropdown draws
// below itself. The same pixel is probed closed, open and closed again, so the list must both rise
// above the cover and go away.
TEST(ScreenshotTest, DropdownListDrawsOverLaterWidgets) {
  PresentWorld w;
  engine::Dropdown* dropdown = engine::ui::CreateDropdown(w.scene(), "Language", w.root());
  PresentWorld::Place(dropdown, {321, 1800, 600, 120});
  dropdown->AddOptions({"English", "简体中文", "繁體中文"});
  dropdown->listColor = {1, 0, 1, 1};
  // Without a highlight, a selected row cannot tint the pixel that is expected to show the plain
  // list colour.
  dropdown->selectedItemColor = Color::Clear();
  engine::Image* cover = engine::ui::CreateImage(w.scene(), "Cover", w.root(), {0, 1, 0, 1});
  PresentWorld::Place(cover, {0, 0, 1242, 1800});  // everything below the control
  w.Frame();
  Vector2 below = PresentWorld::CanvasToPixel({340, 1700});
  EXPECT_TRUE(Near(w.At(below), Rgb(0, 255, 0)));
  dropdown->Show();
  w.Frame();
  EXPECT_TRUE(Near(w.At(below), Rgb(255, 0, 255))) << w.At(below);
  dropdown->Hide();
  w.Frame();
  EXPECT_TRUE(Near(w.At(below), Rgb(0, 255, 0)));
}

TEST(ScreenshotTest, FocusedInputFieldShowsACaretAfterItsText) {
  PresentWorld w;
  engine::InputField* field = engine::ui::CreateInputField(w.scene(), "Phone", w.root(), "");
  // A black field on the black background leaves the text and the caret as the only things that
  // count as drawn.
  field->GetComponent<engine::Image>()->color = Color::Black();
  PresentWorld::Place(field, {120, 1200, 1000, 150});
  field->SetText("12");
  w.Frame();
  // Measures the drawn box inside the field's rect, from (120, 1200) to (1120, 1350) in canvas
  // units. It reads the latest frame, so it has to be called again after each one.
  auto region = [&w] {
    Vector2 lo = PresentWorld::CanvasToPixel({120, 1200});
    Vector2 hi = PresentWorld::CanvasToPixel({1120, 1350});
    return w.Drawn(static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x), static_cast<int>(hi.y));
  };
  presenttest::Box text = region();
  ASSERT_FALSE(text.empty());
  field->ActivateInputField();
  w.Frame();
  presenttest::Box withCaret = region();
  EXPECT_GT(withCaret.x1, text.x1);  // the caret stands right of the last digit
  EXPECT_LE(withCaret.x1, text.x1 + 6);
  EXPECT_GE(withCaret.height(), text.height());
  field->DeactivateInputField();
  w.Frame();
  // With the caret gone the same text is drawn in the same place, so the edge must match exactly,
  // with no slack.
  EXPECT_EQ(region().x1, text.x1);
}

TEST(ScreenshotTest, UnchangedFramesReuseTexturesAndLayouts) {
  PresentWorld w;
  w.WorldSprite(w.ArtSprite("boat.svg"), {0, 0, 0});
  engine::Text* label = engine::ui::CreateText(w.scene(), "Gold", w.root(), "1.5K <size=15>Metres Left</size >", 60);
  PresentWorld::Place(label, {100, 100, 1000, 200});
  w.Frame();
  EXPECT_EQ(1, w.renderer.spriteLoads());  // a size bucket at once
  for (int i = 0; i < 5; ++i) w.Frame();
  // The counters are running totals, so the settled values are kept and compared later. Ten frames
  // in all would otherwise hide a reload per frame.
  int loads = w.renderer.spriteLoads();
  int layouts = w.renderer.textLayouts();
  EXPECT_EQ(2, loads);  // and the exact size once it held
  for (int i = 0; i < 5; ++i) w.Frame();
  label->color = {1, 0, 0, 1};  // colour is applied when copying
  w.Frame();
  EXPECT_EQ(loads, w.renderer.spriteLoads());
  EXPECT_EQ(layouts, w.renderer.textLayouts());
  label->SetText("2K");
  // New text needs a new layout, and exactly one: the rise is compared with the earlier count, so
  // the number of layouts made while settling does not matter.
  w.Frame();
  EXPECT_EQ(layouts + 1, w.renderer.textLayouts());
}

TEST(ScreenshotTest, MissingArtIsSkippedWithOneWarning) {
  // The sink is added before the world exists and removed after the inner block has destroyed it,
  // so messages from the world's whole life are captured.
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Log::AddSink(capture);
  {
    PresentWorld w;
    engine::Sprite missing("gone", "no/such.svg", {64, 64}, 64);
    w.WorldSprite(&missing, {-1, 0, 0});
    w.WorldSprite(w.FlatSprite("red", "#ff0000"), {1, 0, 0});
    // Three frames ask for the missing file again and again, yet one warning is allowed. The red
    // sprite must still be drawn, so a failed load may not stop the rest of the frame.
    for (int i = 0; i < 3; ++i) w.Frame();
    EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({1, 0})), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-1, 0})), Rgb(0, 0, 0)));
  }
  engine::Log::RemoveSink(capture);
  int warnings = 0;
  for (const auto& e : capture->entries()) warnings += e.message.find("no/such.svg") != std::string::npos ? 1 : 0;
  EXPECT_EQ(1, warnings);
}

TEST(ScreenshotTest, SavePngWritesTheFrameAndReportsFailure) {
  PresentWorld w;
  w.WorldSprite(w.FlatSprite("red", "#ff0000"), {0, 0, 0});
  w.Frame();
  std::filesystem::path file = w.dir.Path() / "shot.png";
  ASSERT_TRUE(w.renderer.SavePng(file)) << w.renderer.error();
  // Reading the size back from the file shows that a readable image was written at the window's
  // size. The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((Vector2{PresentWorld::WIDTH, PresentWorld::HEIGHT}), engine::Sprite::ReadImageSize(file));
  // The parent folders do not exist, and saving must fail rather than create them. The error text
  // has to name the file.
  EXPECT_FALSE(w.renderer.SavePng(w.dir.Path() / "no" / "folder" / "shot.png"));
  EXPECT_NE(std::string::npos, w.renderer.error().find("shot.png"));
}

TEST(ScreenshotTest, PngArtDrawsLikeSvgArt) {
  PresentWorld w;
  {
    // A second, 32 by 32 renderer paints the test art: with an empty scene the picture is just the
    // clear colour, whose 0.5 green becomes 128. It is saved into the world's own folder, where
    // the sprite's relative path finds it.
    engine::OffscreenRenderer painter(32, 32, w.dir.Path());
    painter.SetClearColor({0, 0.5f, 1, 1});
    engine::Scene empty;
    painter.Render(empty, nullptr);
    ASSERT_TRUE(painter.SavePng(w.dir.Path() / "tile.png"));
  }
  // 32 pixels at 32 per unit make the tile one world unit wide, so it must be drawn PPU pixels
  // wide whatever the size of the file.
  engine::Sprite tile("tile", "tile.png", {32, 32}, 32);
  w.WorldSprite(&tile, {-1, -1, 0});
  w.Frame();
  EXPECT_TRUE(Near(w.At(PresentWorld::WorldToPixel({-1, -1})), Rgb(0, 128, 255)))
      << w.At(PresentWorld::WorldToPixel({-1, -1}));
  EXPECT_NEAR(w.DrawnAnywhere().width(), PresentWorld::PPU, 2);  // scaled to its world size
}

}  // namespace
