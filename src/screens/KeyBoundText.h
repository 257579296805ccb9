#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "localization/LocalizationService.h"

namespace engine {
class Text;
}

namespace driftline {

// A label that holds a text key instead of a text: from its start and after every
// language change it shows the key's text in the current language, with each "\n"
// (backslash, n) of the table turned into a line break.
class KeyBoundText : public engine::ComponentOf<KeyBoundText> {
 public:
  std::string key;
  engine::Text* textLabel = nullptr;
  // The service to follow; the process-wide one when not set.
  LocalizationService* localization = nullptr;

  KeyBoundText() = default;
  KeyBoundText(const KeyBoundText& other);
  ~KeyBoundText() override;

  void SetKey(std::string value);
  void Refresh();

  // The table text with every two-character "\n" replaced by a line break.
  static std::string WithLineBreaks(std::string_view text);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  LocalizationService* Service() const;
  void StopListening();

  LocalizationService* listeningTo_ = nullptr;
  LocalizationService::ChangeListenerId listenerId_ = 0;
};

}  // namespace driftline
