#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace serversupport {

// The newest PIN the outbox holds for the number; "" when none.
inline std::string PinFromOutbox(const std::string& path, const std::string& phone) {
  std::ifstream in(path);
  std::string line;
  std::string pin;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string number;
    std::string code;
    if (words >> number >> code && number == phone) pin = code;
  }
  return pin;
}

}  // namespace serversupport
