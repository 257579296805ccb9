/*
 * Measures and places the children of linear and grid groups, resizes objects to fit their
 * content, and runs both over a subtree. RebuildLayout collects the objects under a root that
 * carry live layout components, sorts them children first and hands them to LayOutObject. A group
 * there works out offsets from its top-left corner and writes them through PlaceChild, which
 * starts a nested RebuildLayout inside a child whose size changed. Nested passes share a static
 * stack of buffers indexed by depth, so a pass has to raise the depth before it lays anything out.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {
constexpr float SIZE_EPSILON = 1e-3f;

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// ---- LayoutGroup --------------------------------------------------------------------

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
  // The buffer belongs to the group, so the next call on the same group overwrites what the
  // returned reference shows. Callers keep it across PlaceChild, which works because the nested
  // pass there visits the child's subtree and not this group.
  children_.clear();
  const Transform& t = gameObject().transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy()) continue;
    RectTransform* rt = child.GetComponent<RectTransform>();
    if (rt == nullptr) continue;
    const LayoutElement* element = child.GetComponent<LayoutElement>();
    if (element != nullptr && element->enabled() && element->ignoreLayout) continue;
    children_.push_back(rt);
  }
  return children_;
}

Vector2 LayoutGroup::ChildSize(const RectTransform& child, const UiRect& groupRect) {
  Vector2 size = child.Resolve(groupRect).size();
  if (const LayoutElement* e = child.gameObject().GetComponent<LayoutElement>(); e != nullptr && e->enabled()) {
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
  }
  return size;
}

void LayoutGroup::PlaceChild(RectTransform& child, const UiRect& groupRect, Vector2 offset, Vector2 size) {
  // Has to be read before the anchors and sizeDelta change, or the comparison at the end would
  // find no difference.
  Vector2 before = child.Resolve(groupRect).size();
  child.SetAnchors({0, 1}, {0, 1});
  child.sizeDelta = size;
  // Canvas y grows upward while offset.y grows downward, hence the minus signs. Offset (10, 20),
  // size (100, 40) and a centred pivot give (60, -40): the pivot lies 40 below the group's corner,
  // so the rect's top edge is 20 below it.
  child.anchoredPosition = {offset.x + size.x * child.pivot.x, -offset.y - size.y * (1 - child.pivot.y)};
  // Children are laid out before their parents, so the child's content was arranged for the old
  // size and needs another pass. Unchanged sizes skip it.
  if (std::abs(before.x - size.x) > SIZE_EPSILON || std::abs(before.y - size.y) > SIZE_EPSILON) {
    RebuildLayout(child.gameObject());
  }
}

// ---- LinearLayoutGroup --------------------------------------------------------------

Vector2 LinearLayoutGroup::PreferredSize() const {
  UiRect rect = CanvasRectOf(gameObject());
  const std::vector<RectTransform*>& kids = LayoutChildren();
  float along = 0;
  float across = 0;
  for (const RectTransform* kid : kids) {
    Vector2 s = ChildSize(*kid, rect);
    along += Along(s, axis_);
    across = std::max(across, Along(s, 1 - axis_));
  }
  // Two children of lengths 30 and 50 with spacing 10 need 90. The empty check matters because
  // size() is unsigned: subtracting 1 from zero would wrap to a huge count.
  if (!kids.empty()) along += spacing * static_cast<float>(kids.size() - 1);
  return axis_ == 1 ? Vector2{across + padding.horizontal(), along + padding.vertical()}
                    : Vector2{along + padding.horizontal(), across + padding.vertical()};
}

void LinearLayoutGroup::ApplyLayout() {
  UiRect rect = CanvasRectOf(gameObject());
  Vector2 inner{rect.width - padding.horizontal(), rect.height - padding.vertical()};
  Vector2 frac = AnchorFraction(childAlignment);
  // Fractions measured from the top-left corner, the way children are placed.
  Vector2 fromTopLeft{frac.x, 1 - frac.y};
  const std::vector<RectTransform*>& kids = LayoutChildren();
  float total = 0;
  for (const RectTransform* kid : kids) total += Along(ChildSize(*kid, rect), axis_);
  if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);

  // The free space is split by the alignment fraction: inner length 180, content 90 and fraction
  // 0.5 start the cursor 45 past the leading padding. When the content is longer than the inner
  // size the difference is negative, so centred content sticks out equally at both ends.
  float cursor = Along(Vector2{padding.left, padding.top}, axis_) +
                 (Along(inner, axis_) - total) * Along(fromTopLeft, axis_);
  int across = 1 - axis_;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    RectTransform& kid = *kids[i];
    Vector2 s = ChildSize(kid, rect);
    if (childControlAcross) (across == 0 ? s.x : s.y) = Along(inner, across);
    float side = Along(Vector2{padding.left, padding.top}, across) +
                 (Along(inner, across) - Along(s, across)) * Along(fromTopLeft, across);
    Vector2 offset = axis_ == 1 ? Vector2{side, cursor} : Vector2{cursor, side};
    cursor += Along(s, axis_) + spacing;
    PlaceChild(kid, rect, offset, s);
  }
}

// ---- GridLayoutGroup ----------------------------------------------------------------

int GridLayoutGroup::ColumnCount(int childCount) const {
  int n = std::max(childCount, 0);
  switch (constraint) {
    case Constraint::FixedColumnCount: return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
      int rows = std::max(1, constraintCount);
      // Rounds up so that the children fit in the fixed rows: 7 children in 3 rows give (7 + 2) /
      // 3 = 3 columns.
      return std::max(1, (n + rows - 1) / rows);
    }
    case Constraint::Flexible: break;
  }
  float inner = CanvasRectOf(gameObject()).width - padding.horizontal();
  float step = cellSize.x + spacing.x;
  if (step <= 0) return std::max(1, n);
  // A row has one gap fewer than it has cells, so one spacing is added before dividing: cells of
  // 100 with spacing 10 in a width of 320 give 330 / 110 = 3 columns. The epsilon keeps a quotient
  // just under a whole number from losing a column.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x) / step + SIZE_EPSILON)));
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(LayoutChildren().size());
  if (n == 0) return {padding.horizontal(), padding.vertical()};
  // Columns beyond the child count take no room: 3 children with 5 fixed columns need the width of
  // 3.
  int cols = std::min(ColumnCount(n), n);
  int rows = (n + cols - 1) / cols;
  return {padding.horizontal() + static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
          padding.vertical() + static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
}

void GridLayoutGroup::ApplyLayout() {
  const std::vector<RectTransform*>& kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  UiRect rect = CanvasRectOf(gameObject());
  Vector2 inner{rect.width - padding.horizontal(), rect.height - padding.vertical()};
  int cols = ColumnCount(n);
  int usedCols = std::min(cols, n);
  int rows = (n + cols - 1) / cols;
  Vector2 block{static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x,
                static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
  Vector2 frac = AnchorFraction(childAlignment);
  Vector2 start{padding.left + (inner.x - block.x) * frac.x, padding.top + (inner.y - block.y) * (1 - frac.y)};
  for (int i = 0; i < n; ++i) {
    Vector2 cell{static_cast<float>(i % cols), static_cast<float>(i / cols)};
    Vector2 offset{start.x + cell.x * (cellSize.x + spacing.x), start.y + cell.y * (cellSize.y + spacing.y)};
    PlaceChild(*kids[static_cast<std::size_t>(i)], rect, offset, cellSize);
  }
}

// ---- ContentSizeFitter --------------------------------------------------------------

void ContentSizeFitter::ApplyLayout() {
  using Fit = FitMode;
  if (horizontalFit == Fit::Unconstrained && verticalFit == Fit::Unconstrained) return;
  RectTransform* rt = GetComponent<RectTransform>();
  if (rt == nullptr) return;
  Vector2 preferred;
  // A live layout group wins over a Text on the same object, and with neither live the size stays
  // as it is.
  if (auto* group = GetComponent<LayoutGroup>(); group != nullptr && group->isActiveAndEnabled()) {
    preferred = group->PreferredSize();
  } else if (auto* text = GetComponent<Text>(); text != nullptr && text->isActiveAndEnabled()) {
    float maxWidth = horizontalFit == Fit::PreferredSize ? 0 : rt->size().x;
    preferred = text->PreferredSize(maxWidth);
  } else {
    return;
  }
  if (horizontalFit == Fit::PreferredSize) rt->SetSizeAlongAxis(0, preferred.x);
  if (verticalFit == Fit::PreferredSize) rt->SetSizeAlongAxis(1, preferred.y);
}

// ---- RebuildLayout ------------------------------------------------------------------

namespace {

// One object with live layout components, and its path of sibling indices from the root
// of the pass (in LayoutPass::path).
struct LayoutEntry {
  GameObject* object;
  std::size_t pathBegin;
  std::size_t pathEnd;
};

// Buffers of one RebuildLayout call. PlaceChild re-enters RebuildLayout for a resized
// child, so each nesting depth keeps its own; steady frames reuse them without allocating.
struct LayoutPass {
  std::vector<LayoutEntry> entries;
  std::vector<int> path;
};

// Held by pointer because a nested call may grow this vector while outer calls still hold
// references to their own LayoutPass; growth moves the pointers and leaves the passes in place.
std::vector<std::unique_ptr<LayoutPass>>& Passes() {
  static std::vector<std::unique_ptr<LayoutPass>> passes;
  return passes;
}

int& PassDepth() {
  static int depth = 0;
  return depth;
}

// Children before parents, siblings in sibling order: the order of a depth-first walk that
// handles an object after its subtree.
bool ComesFirst(const std::vector<int>& path, const LayoutEntry& a, const LayoutEntry& b) {
  std::size_t lengthA = a.pathEnd - a.pathBegin;
  std::size_t lengthB = b.pathEnd - b.pathBegin;
  std::size_t common = std::min(lengthA, lengthB);
  for (std::size_t i = 0; i < common; ++i) {
    int x = path[a.pathBegin + i];
    int y = path[b.pathBegin + i];
    if (x != y) return x < y;
  }
  // One path is a prefix of the other, so the longer one belongs to the descendant and goes first.
  // Paths {0}, {0, 1} and {1} sort as {0, 1}, {0}, {1}; root itself has an empty path and comes
  // last.
  return lengthA > lengthB;
}

// Adds the object (once) when it lies in root's subtree.
void AddEntry(LayoutPass& pass, GameObject& root, GameObject& object) {
  // An object with both a fitter and a group is met once per component in the live list, but
  // LayOutObject handles its layout components in one visit.
  for (const LayoutEntry& e : pass.entries) {
    if (e.object == &object) return;
  }
  std::size_t begin = pass.path.size();
  for (Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &root) {
      std::reverse(pass.path.begin() + static_cast<std::ptrdiff_t>(begin), pass.path.end());
      pass.entries.push_back({&object, begin, pass.path.size()});
      return;
    }
    pass.path.push_back(t->GetSiblingIndex());
  }
  pass.path.resize(begin);  // not under root
}

LayoutGroup* FirstLayoutGroup(const GameObject& object) {
  for (int i = 0; i < object.componentCount(); ++i) {
    Component* c = object.GetComponentAt(i);
    if (c->HasTag(Component::TAG_LAYOUT_GROUP)) return static_cast<LayoutGroup*>(c);
  }
  return nullptr;
}

// The order matters: the fitter settles the object's size before the group aligns children in it,
// and the scroll view clamps its content after both.
void LayOutObject(GameObject& object) {
  if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter != nullptr && fitter->isActiveAndEnabled()) {
    fitter->ApplyLayout();
  }
  if (auto* group = FirstLayoutGroup(object); group != nullptr && group->isActiveAndEnabled()) {
    group->ApplyLayout();
  }
  if (auto* scroll = object.GetComponent<ScrollView>(); scroll != nullptr && scroll->isActiveAndEnabled()) {
    scroll->ClampContent();
  }
}

}  // namespace

// Only objects with a live fitter, group or scroll view do anything, so the pass visits
// the scene's list of those instead of every object under root. A live component sits on
// an object active in the hierarchy, which is what the walk used to check on the way down.
void RebuildLayout(GameObject& root) {
  if (!root.activeInHierarchy()) return;
  const std::vector<Component*>& live = root.scene().liveLayoutComponents();
  if (live.empty()) return;
  std::vector<std::unique_ptr<LayoutPass>>& passes = Passes();
  int& depth = PassDepth();
  if (static_cast<std::size_t>(depth) == passes.size()) passes.push_back(std::make_unique<LayoutPass>());
  LayoutPass& pass = *passes[static_cast<std::size_t>(depth)];
  pass.entries.clear();
  pass.path.clear();
  for (Component* c : live) AddEntry(pass, root, c->gameObject());
  std::sort(pass.entries.begin(), pass.entries.end(),
            [&pass](const LayoutEntry& a, const LayoutEntry& b) { return ComesFirst(pass.path, a, b); });
  // Nested calls from PlaceChild must see the next depth, or they would clear the entries this
  // loop is reading.
  ++depth;
  for (std::size_t i = 0; i < pass.entries.size(); ++i) LayOutObject(*pass.entries[i].object);
  --depth;
}

}  // namespace engine
