#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

// Insets in canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Places the children of its object. Children are taken in sibling order; inactive ones,
// ones without a RectTransform and ones whose LayoutElement says ignoreLayout are skipped.
// A placed child is anchored to the group's top-left corner, keeping its pivot and size.
// Layout runs in RebuildLayout (the event system runs it before it looks at touches, the
// renderer before it draws), so rects are current whenever they matter.
class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The size the children need (canvas units), padding included.
  virtual Vector2 PreferredSize() const = 0;
  virtual void ApplyLayout() = 0;

 protected:
  LayoutGroup() {
    AddTag(TAG_LAYOUT_GROUP);
    AddTag(TAG_LAYOUT);
  }
  LayoutGroup(const LayoutGroup&) = default;

  // The children taken part in layout, in sibling order (into a reused buffer).
  const std::vector<RectTransform*>& LayoutChildren() const;
  // A child's size as the group sees it (groupRect: the group's own canvas rect): its
  // LayoutElement's preferred size, else its rect.
  static Vector2 ChildSize(const RectTransform& child, const UiRect& groupRect);
  // Anchors the child at the group's top-left corner and puts its rect's top-left corner
  // at offset (x right, y down from the top) with the given size. A child whose size
  // changed is laid out again inside.
  static void PlaceChild(RectTransform& child, const UiRect& groupRect, Vector2 offset, Vector2 size);

 private:
  mutable std::vector<RectTransform*> children_;
};

// Children one above the other (Vertical) or side by side (Horizontal).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  // Give every child the inner size across the axis (width for a vertical group).
  bool childControlAcross = false;

  Vector2 PreferredSize() const override;
  void ApplyLayout() override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}
  LinearLayoutGroup(const LinearLayoutGroup&) = default;

 private:
  int axis_;  // 0 horizontal, 1 vertical
};

}  // namespace engine
