#pragma once
#include <string>

namespace device {

// Opens a web page in the device's browser or store app.
class WebPage {
 public:
  // Only http:// and https:// pages, and only where SDL runs (the window); false, with a
  // warning, when the page cannot be opened.
  static bool Open(const std::string& url);
};

}  // namespace device
