#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/render/Color.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/Widget.h"

namespace engine {

class Canvas;
class Image;
class RectTransform;
class ScrollView;
class Sprite;
class Text;
class Dropdown;

// A choice among options: the caption shows the chosen one; a tap opens a list of all of
// them over everything else, a tap on an option picks it and closes the list, a tap
// anywhere else just closes it. Long lists scroll (the list is at most maxListHeight tall)
// and open scrolled to the chosen option. The list opens below the control, or above it
// when it would leave the canvas there and fits better above.
//
// The list is built from the style fields below the first time it opens, as a child of the
// control with a canvas layer of its own (sort order parent + 30000). It is hidden again
// when the control is switched off.
class Dropdown : public ComponentOf<Dropdown, Selectable> {
 public:
  struct OptionData {
    std::string text;
    const Sprite* image = nullptr;  // not owned
  };

  std::vector<OptionData> options;
  Text* captionText = nullptr;  // shows the chosen option's text; not owned
  Image* captionImage = nullptr;  // shows the chosen option's image; not owned
  UiEvent<int> onValueChanged;

  // Look of the list, canvas units.
  float itemHeight = 120;
  float maxListHeight = 900;
  float itemFontSize = 48;
  Color listColor{0.12f, 0.16f, 0.22f, 0.96f};
  Color itemColor{1, 1, 1, 0};
  Color selectedItemColor{1, 1, 1, 0.18f};
  Color itemTextColor{1, 1, 1, 1};

  int value() const { return value_; }
  // Clamped to the options; runs onValueChanged when the value changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  void ClearOptions();
  // Shows the chosen option in the caption (after options changed).
  void RefreshShownValue();

  bool IsExpanded() const;
  void Show();
  void Hide();

  void OnPointerClick(const PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

  // The open list's parts, for tests and renderers (nullptr before the first Show).
  ScrollView* listScrollView() const { return list_; }
  int shownItemCount() const;
  Widget* itemWidget(int index) const;

  // Internal: an option of the open list was tapped.
  void OnItemClicked(int index);

 protected:
  void OnDisable() override;

 private:
  void BuildList();
  void FillItems();
  void PlaceList();
  void ScrollToValue();
  void Set(int value, bool notify);

  int value_ = 0;
  GameObject* popup_ = nullptr;
  Canvas* popupCanvas_ = nullptr;
  RectTransform* listRect_ = nullptr;
  ScrollView* list_ = nullptr;
  RectTransform* content_ = nullptr;
  std::vector<Image*> items_;
};

// One option row of an open drop-down list.
class DropdownItem : public ComponentOf<DropdownItem, UiBehaviour> {
 public:
  Dropdown* dropdown = nullptr;
  int index = 0;
  Text* label = nullptr;
  Image* icon = nullptr;

  bool HandlesPress() const override { return true; }
  void OnPointerClick(const PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;
};

// Catches every touch around an open drop-down list and closes the list.
class DropdownBlocker : public ComponentOf<DropdownBlocker, Widget> {
 public:
  Dropdown* dropdown = nullptr;

  DropdownBlocker() { color = Color::Clear(); }
  bool HitTest(Vector2, const UiRect&) const override { return true; }
  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace engine
