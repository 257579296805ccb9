/*
 * Keeps a chosen index into a list of options, mirrors it in a caption, and offers the options in
 * a pop-up made of scene objects. The pop-up is built on the first Show and afterwards only
 * filled, placed and switched on again; Hide just deactivates it. A tapped row reports back
 * through OnItemClicked and a press elsewhere through the blocker. Rows are pooled in items_,
 * whose positions match those in options, so shrinking the options leaves spare inactive rows.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {

constexpr int LIST_SORT_OFFSET = 30000;
constexpr float LABEL_INSET = 40;

GameObject* Child(Scene& scene, const char* name, GameObject& parent, RectTransform** rect) {
  GameObject* object = scene.CreateGameObject(name, &parent.transform());
  RectTransform* rt = object->AddComponent<RectTransform>();
  rt->Stretch();
  if (rect != nullptr) *rect = rt;
  return object;
}

}  // namespace

// ---- value --------------------------------------------------------------------------

void Dropdown::Set(int v, bool notify) {
  // With no options last is -1, and std::clamp with its upper bound below its lower is undefined,
  // so the value becomes 0 instead. With three options 7 becomes 2 and -1 becomes 0.
  int last = static_cast<int>(options.size()) - 1;
  v = last < 0 ? 0 : std::clamp(v, 0, last);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the index stays the same, since the option behind it may have new text, and
  // before the event, so listeners find the caption up to date.
  RefreshShownValue();
  if (notify && changed) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }

void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Written directly rather than through Set, so clearing sends no event.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // options is public and can shrink without value_ following; the caption then goes blank instead
  // of reading past the end. value_ itself is not corrected here.
  bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
  if (captionText != nullptr)
    captionText->SetText(has ? options[static_cast<std::size_t>(value_)].text : std::string());
  if (captionImage != nullptr) {
    captionImage->sprite = has ? options[static_cast<std::size_t>(value_)].image : nullptr;
    captionImage->SetEnabled(captionImage->sprite != nullptr);
  }
}

// ---- the list -----------------------------------------------------------------------

bool Dropdown::IsExpanded() const { return popup_ != nullptr && popup_->activeSelf(); }

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (!IsInteractable() || IsExpanded()) return;
  if (popup_ == nullptr) BuildList();
  FillItems();
  PlaceList();
  popup_->SetActive(true);
  // The rows have their sizes and active states by now, and the scroll offset is clamped after the
  // layout has measured them.
  RebuildLayout(*popup_);
  ScrollToValue();
}

void Dropdown::Hide() {
  if (popup_ != nullptr) popup_->SetActive(false);
}

void Dropdown::OnItemClicked(int index) {
  // Closing first means that listeners of onValueChanged run with the list already hidden and may
  // change the options or call Show again.
  Hide();
  SetValue(index);
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The popup is a child of this object and goes down with it, so it is left alone during
  // destruction.
  if (!gameObject().isBeingDestroyed()) Hide();
}

// Popup (own canvas layer, over the control) > Blocker (takes every other touch), List
// (scroll view) > Viewport > Content (vertical layout, grows with the items) > Item i.
void Dropdown::BuildList() {
  Scene& s = scene();
  popup_ = Child(s, "Dropdown Popup", gameObject(), nullptr);
  // Kept inactive while its parts are added; Show switches it on once the rows are filled and
  // placed.
  popup_->SetActive(false);
  popupCanvas_ = popup_->AddComponent<Canvas>();
  popupCanvas_->overrideSorting = true;

  // Created before the list, because the later sibling is on top: touches on the list reach the
  // rows, and the rest fall to the blocker.
  GameObject* blocker = Child(s, "Blocker", *popup_, nullptr);
  blocker->AddComponent<DropdownBlocker>()->dropdown = this;

  GameObject* listObject = Child(s, "List", *popup_, &listRect_);
  listObject->AddComponent<Image>()->color = listColor;
  list_ = listObject->AddComponent<ScrollView>();

  GameObject* viewport = Child(s, "Viewport", *listObject, &list_->viewport);
  GameObject* content = Child(s, "Content", *viewport, &content_);
  // Tied to the viewport's top edge with the pivot at the top, so added rows make the content grow
  // downwards.
  content_->SetAnchors({0, 1}, {1, 1});
  content_->pivot = {0.5f, 1};
  content_->sizeDelta = {0, 0};
  content->AddComponent<VerticalLayoutGroup>()->childControlAcross = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  list_->content = content_;
}

void Dropdown::FillItems() {
  Scene& s = scene();
  GameObject& content = content_->gameObject();
  // Adds just the missing rows: with 5 rows and 8 options it creates rows 5, 6 and 7. A row's
  // index is set once and stays valid because rows are not reordered or removed.
  for (std::size_t i = items_.size(); i < options.size(); ++i) {
    GameObject* row = s.CreateGameObject("Item " + std::to_string(i), &content.transform());
    row->AddComponent<RectTransform>();
    Image* background = row->AddComponent<Image>();
    auto* item = row->AddComponent<DropdownItem>();
    item->dropdown = this;
    item->index = static_cast<int>(i);
    GameObject* icon = Child(s, "Icon", *row, nullptr);
    item->icon = icon->AddComponent<Image>();
    item->icon->raycastTarget = false;
    GameObject* label = Child(s, "Label", *row, nullptr);
    item->label = label->AddComponent<Text>();
    item->label->alignment = TextAnchor::MiddleLeft;
    items_.push_back(background);
  }
  // Each filling restyles the used rows, so changes to options, style fields or value_ show at the
  // next opening. With 5 rows and 3 options, rows 3 and 4 are switched off.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    GameObject& row = items_[i]->gameObject();
    bool used = i < options.size();
    row.SetActive(used);
    if (!used) continue;
    const OptionData& option = options[i];
    row.GetComponent<RectTransform>()->sizeDelta = {0, itemHeight};
    items_[i]->color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
    auto* item = row.GetComponent<DropdownItem>();
    item->label->SetText(option.text);
    item->label->fontSize = itemFontSize;
    item->label->color = itemTextColor;
    item->label->fontFamily = captionText != nullptr ? captionText->fontFamily : FontFamily::Latin;
    float iconSide = option.image != nullptr ? itemHeight * 0.8f : 0;
    item->icon->sprite = option.image;
    item->icon->SetEnabled(option.image != nullptr);
    item->icon->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0.5f}, {iconSide, iconSide}, {LABEL_INSET, 0});
    // With itemHeight 120 the icon is 96 wide and the label starts at 40 + 96 + 20 = 156; without
    // an icon it starts at 40.
    float labelLeft = LABEL_INSET + (iconSide > 0 ? iconSide + LABEL_INSET / 2 : 0);
    item->label->GetComponent<RectTransform>()->Stretch(labelLeft, LABEL_INSET, 0, 0);
  }
}

void Dropdown::PlaceList() {
  Canvas* root = RootCanvasOf(gameObject());
  popupCanvas_->sortOrder = (root != nullptr ? root->sortOrder : 0) + LIST_SORT_OFFSET;
  UiRect me = CanvasRectOf(gameObject());
  float canvasHeight = root != nullptr ? root->canvasSize().y : me.yMax();
  float wanted = std::min(static_cast<float>(options.size()) * itemHeight, maxListHeight);
  float below = me.y;
  float above = canvasHeight - me.yMax();
  // Ten options of 120 want 1200, capped to 900. With 500 below the control and 1320 above, the
  // list opens above at full height; four options want 480 and open below.
  bool goBelow = wanted <= below || below >= above;
  // At least one row of height is kept even when neither side has that much room.
  float room = std::max(goBelow ? below : above, itemHeight);
  float height = std::min(wanted, room);
  if (goBelow) {
    // The anchors refer to the popup, which is stretched over the control: the list hangs from the
    // control's bottom edge, or in the other branch stands on its top edge.
    listRect_->SetAnchors({0, 0}, {1, 0});
    listRect_->pivot = {0.5f, 1};
  } else {
    listRect_->SetAnchors({0, 1}, {1, 1});
    listRect_->pivot = {0.5f, 0};
  }
  listRect_->sizeDelta = {0, height};
  listRect_->anchoredPosition = {0, 0};
}

void Dropdown::ScrollToValue() {
  // Row 3 at height 120 gives an offset of 360, which brings its top to the viewport's top before
  // clamping.
  content_->anchoredPosition.y = static_cast<float>(value_) * itemHeight;
  list_->ClampContent();
}

int Dropdown::shownItemCount() const {
  if (!IsExpanded()) return 0;
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const Image* i) { return i->gameObject().activeSelf(); }));
}

Widget* Dropdown::itemWidget(int index) const {
  // Both bounds matter: items_ is longer when spare rows exist and shorter when options were added
  // since the last filling.
  if (index < 0 || index >= static_cast<int>(items_.size()) || index >= static_cast<int>(options.size()))
    return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

void Dropdown::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(captionText);
  map.Remap(captionImage);
  // A clone made after the list was built has copied these pointers, and must drive its own popup
  // rather than the original's.
  map.Remap(popup_);
  map.Remap(popupCanvas_);
  map.Remap(listRect_);
  map.Remap(list_);
  map.Remap(content_);
  map.Remap(items_);
}

// ---- list parts ---------------------------------------------------------------------

void DropdownItem::OnPointerClick(const PointerEvent&) {
  if (dropdown != nullptr) dropdown->OnItemClicked(index);
}

void DropdownItem::RemapReferences(const CloneMap& map) {
  map.Remap(dropdown);
  map.Remap(label);
  map.Remap(icon);
}

void DropdownBlocker::OnPointerDown(const PointerEvent&) {
  // Closing on the press also covers a tap on the control itself: the press belongs to the
  // blocker, now inactive, so the lift brings no click that would reopen the list.
  if (dropdown != nullptr) dropdown->Hide();
}

void DropdownBlocker::RemapReferences(const CloneMap& map) { map.Remap(dropdown); }

}  // namespace engine
