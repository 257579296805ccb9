/*
 * Keeps one label showing the text of its key by listening to a localization service. Start
 * records the service in listeningTo_, registers Refresh with it and draws for the first time;
 * until then SetKey only stores the key. OnDestroy and the destructor both end in StopListening,
 * which clears listeningTo_ so that the second call does nothing.
 */
#include "screens/KeyBoundText.h"

#include "engine/ui/Text.h"

namespace driftline {

// A copy listens on its own once it starts; it must not share the original's listener.
KeyBoundText::KeyBoundText(const KeyBoundText& other)
    : ComponentOf(other), key(other.key), textLabel(other.textLabel), localization(other.localization) {}

KeyBoundText::~KeyBoundText() { StopListening(); }

void KeyBoundText::SetKey(std::string value) {
  key = std::move(value);
  if (listeningTo_ != nullptr) Refresh();
}

void KeyBoundText::Refresh() {
  LocalizationService* service = Service();
  if (service == nullptr || textLabel == nullptr) return;
  textLabel->SetText(WithLineBreaks(service->GetTextByKey(key)));
}

// The characters a, backslash, n, b come out as a, line break, b. A backslash at the very end, or
// before another letter, is copied unchanged.
std::string KeyBoundText::WithLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += '\n';
      // Skips the n, which the line break already stands for.
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

void KeyBoundText::Start() {
  LocalizationService* service = Service();
  if (service == nullptr) return;
  listeningTo_ = service;
  listenerId_ = service->AddChangeListener([this] { Refresh(); });
  Refresh();
}

void KeyBoundText::OnDestroy() { StopListening(); }

LocalizationService* KeyBoundText::Service() const {
  return localization != nullptr ? localization : LocalizationService::InstanceIfExists();
}

void KeyBoundText::StopListening() {
  // The process-wide service may already be gone at shutdown.
  if (listeningTo_ == nullptr) return;
  if (localization != nullptr || LocalizationService::InstanceIfExists() == listeningTo_) {
    listeningTo_->RemoveChangeListener(listenerId_);
  }
  listeningTo_ = nullptr;
}

}  // namespace driftline
