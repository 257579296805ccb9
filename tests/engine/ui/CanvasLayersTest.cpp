#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"
#include "engine/ui/UiWorld.h"

namespace {

using uitest::UiWorld;

// Two canvases of one sort order under one parent, the right one in a holder, each with a
// label that takes no touches: the one later in the tree draws on top. The drawing order is kept
// between frames, so a move among siblings must reach it whether it moves the canvas or an
// ancestor, and whatever the canvas holds.
struct TwoCanvases : UiWorld {
  engine::Transform* left;  // the canvas's own transform
  engine::Transform* right;  // the holder's
  engine::Text* leftLabel;
  engine::Text* rightLabel;

  TwoCanvases() {
    engine::Transform* parent = &scene().CreateGameObject("Parent")->transform();
    engine::Canvas* a = engine::ui::CreateCanvas(scene(), "Left", 0);
    left = &a->transform();
    left->SetParent(parent, false);
    right = &scene().CreateGameObject("RightHolder", parent)->transform();
    engine::Canvas* b = engine::ui::CreateCanvas(scene(), "Right", 0);
    b->transform().SetParent(right, false);
    leftLabel = engine::ui::CreateText(scene(), "LeftLabel", &a->transform(), "a");
    rightLabel = engine::ui::CreateText(scene(), "RightLabel", &b->transform(), "b");
  }

  const engine::Widget* Topmost() {
    std::vector<engine::UiDrawItem> items;
    engine::CollectUiDrawItems(scene(), items);
    return items.empty() ? nullptr : items.back().widget;
  }
};

TEST(CanvasLayersTest, TheDrawingOrderFollowsMovesAmongSiblings) {
  TwoCanvases w;
  EXPECT_EQ(w.rightLabel, w.Topmost());
  w.left->SetAsLastSibling();  // the canvas itself
  EXPECT_EQ(w.leftLabel, w.Topmost());
  w.right->SetAsLastSibling();  // an ancestor of the other
  EXPECT_EQ(w.rightLabel, w.Topmost());
  w.right->parent()->SetAsFirstSibling();  // the common parent: no change between the two
  EXPECT_EQ(w.rightLabel, w.Topmost());
}

}  // namespace
