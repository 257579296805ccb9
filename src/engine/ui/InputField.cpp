/*
 * Holds a text that typing edits while the field is focused. Text set by code and typed text both
 * pass through Append, which filters and limits it, and then Commit, which stores, shows and
 * announces a real change. Focus begins in ActivateInputField and ends in DeactivateInputField,
 * both of which also keep the event system's selection in step.
 */
#include "engine/ui/InputField.h"

#include <utility>

#include "engine/input/Input.h"
#include "engine/scene/CloneMap.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

// A copy starts unfocused: the keyboard belongs to the original.
InputField::InputField(const InputField& other)
    : ComponentOf<InputField, Selectable>(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      characterLimit(other.characterLimit),
      contentType(other.contentType),
      text_(other.text_) {}

bool InputField::Accepts(char32_t c, const std::string& soFar) const {
  if (c < 0x20 || c == 0x7F) return false;
  bool digit = c >= '0' && c <= '9';
  switch (contentType) {
    case ContentType::Standard: return true;
    // The minus sign counts only as the first character: "-5" is kept whole, while "5-" becomes
    // "5".
    case ContentType::IntegerNumber: return digit || (c == '-' && soFar.empty());
    case ContentType::Phone:
      return digit || c == '+' || c == '-' || c == '(' || c == ')' || c == '*' || c == '#' || c == ' ';
  }
  return false;
}

bool InputField::Append(std::string& into, std::string_view typed) const {
  bool changed = false;
  // Counts characters, not bytes, so a limit of 3 admits three two-byte letters.
  std::size_t count = utf8::Count(into);
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t length = utf8::CharLength(typed, i);
    char32_t c = utf8::Decode(typed, i);
    // Refused characters do not use up the limit: an integer field with limit 2 turns "a1b23" into
    // "12".
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (Accepts(c, into)) {
      into.append(typed.substr(i, length));
      ++count;
      changed = true;
    }
    i += length;
  }
  return changed;
}

void InputField::SetText(std::string_view value) {
  std::string filtered;
  Append(filtered, value);
  Commit(std::move(filtered), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
  std::string filtered;
  Append(filtered, value);
  Commit(std::move(filtered), false);
}

void InputField::Commit(std::string value, bool notify) {
  // Setting the same text again neither redraws nor notifies.
  if (value == text_) return;
  text_ = std::move(value);
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (textComponent != nullptr) textComponent->SetText(text_);
  if (placeholder != nullptr) placeholder->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  if (EventSystem* es = EventSystem::current(); es != nullptr && es->currentSelected() != this) es->SetSelected(this);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, because SetSelected calls OnDeselect, which comes back here; that second call
  // returns at once and onEndEdit runs a single time.
  focused_ = false;
  if (EventSystem* es = EventSystem::current(); es != nullptr && es->currentSelected() == this)
    es->SetSelected(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

// Typing is read after the updates, so a tap that focuses the field earlier in the frame
// already takes this frame's text.
void InputField::LateUpdate() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const std::string& typed = Input::inputString();
  bool backspaceKey = Input::GetKeyDown(KeyCode::Backspace);
  bool returnKey = Input::GetKeyDown(KeyCode::Return);
  if (typed.empty() && !backspaceKey && !returnKey) return;
  // Edits go into a copy, so listeners hear of one change per frame however much was typed.
  std::string next = text_;
  bool backspaceInText = false;
  bool submit = false;
  std::size_t start = 0;
  // Backspace and line breaks may arrive inside the typed text; split around them.
  for (std::size_t i = 0; i <= typed.size(); ++i) {
    // The extra pass at the end flushes the last run. "ab", a backspace and "c" append "ab",
    // shorten it to "a" and end as "ac".
    bool end = i == typed.size();
    char c = end ? '\0' : typed[i];
    if (!end && c != '\b' && c != '\n' && c != '\r') continue;
    Append(next, std::string_view(typed).substr(start, i - start));
    start = i + 1;
    if (c == '\b') {
      utf8::PopBack(next);
      backspaceInText = true;
    } else if (c == '\n' || c == '\r') {
      submit = true;
      // Whatever was typed after the line break is dropped.
      break;
    }
  }
  // One press can arrive both as a character and as a key; the key counts only when the text held
  // no backspace.
  if (!backspaceInText && backspaceKey) utf8::PopBack(next);
  if (returnKey) submit = true;
  // Committed before editing ends, so onEndEdit receives the final text, after onValueChanged.
  Commit(std::move(next), true);
  if (submit) DeactivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowText();
}

// Switched off (its screen closed): editing ends as if the player had tapped elsewhere.
// Being destroyed: the focus just goes; listeners may belong to what is being torn down.
void InputField::OnDisable() {
  if (isBeingDestroyed()) {
    focused_ = false;
  } else {
    DeactivateInputField();
  }
  Selectable::OnDisable();
}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(textComponent);
  map.Remap(placeholder);
}

}  // namespace engine
