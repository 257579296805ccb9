#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Model.h"

namespace driftline {

// One country of the dial-code list.
struct CountryCodeModel : Model {
  std::string name;
  std::string dial_code;
  std::string code;
  std::string flag;
};

struct CountryCodeCollection {
  std::vector<CountryCodeModel> array;

  // The resource's text, a JSON array of countries, read as the object {"array": text};
  // sorted by dial code as text, countries with one code in the order of the resource.
  // Throws std::runtime_error when the text is not such an array.
  static CountryCodeCollection Read(std::string_view resourceText);
};

}  // namespace driftline
