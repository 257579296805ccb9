#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Text;
class Widget;

// A one-line text field. A tap focuses it; while focused it takes the text typed each frame
// (Input::inputString) and the Backspace key, and it loses focus when a finger lands
// anywhere else, on Return, or when it is switched off; losing focus runs onEndEdit.
// Typing appends at the end. Every text that reaches the field (typed or set) is filtered
// by contentType and cut to characterLimit characters (not bytes; 0 = no limit).
//   Standard        any printable character (no line breaks)
//   IntegerNumber   digits, with one '-' allowed in front
//   Phone           digits and + - ( ) * # and spaces
class InputField : public ComponentOf<InputField, Selectable> {
 public:
  enum class ContentType { Standard, IntegerNumber, Phone };

  Text* textComponent = nullptr;  // shows the text; not owned
  Widget* placeholder = nullptr;  // enabled while the text is empty; not owned
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Filters and cuts the value; runs onValueChanged when the text changes.
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing (onEndEdit) if focused.
  void DeactivateInputField();

  void OnPointerClick(const PointerEvent& e) override;
  void OnDeselect() override;
  void RemapReferences(const CloneMap& map) override;

  InputField() = default;
  InputField(const InputField& other);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // Appends what of typed passes the filter and the limit; false when nothing changed.
  bool Append(std::string& into, std::string_view typed) const;
  bool Accepts(char32_t c, const std::string& soFar) const;
  void Commit(std::string value, bool notify);
  void ShowText();

  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
