#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace driftline {

// Hash and equality that accept std::string, std::string_view and C strings alike, so a
// lookup by view never builds a std::string.
struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using TextMap = std::unordered_map<std::string, std::string, TextKeyHash, std::equal_to<>>;

// One language's string table, read from its comma-separated file: a header line, then
// one line per key ("key,text", the text quoted when it holds commas; "" inside quotes is
// one quote). Leading and trailing blanks are part of a text.
class LocalizationTable {
 public:
  // Reads the file's text. A key given a second text (another column or a later line)
  // keeps its first one; each extra text logs "Key {0} already exist" as an error.
  static LocalizationTable Parse(std::string_view text);

  // The fields of one line, left to right, without its line break.
  static std::vector<std::string> SplitFields(std::string_view line);

  // The text of the key, or nullptr.
  const std::string* Find(std::string_view key) const;
  std::size_t Size() const { return texts_.size(); }
  const TextMap& Entries() const { return texts_; }

 private:
  void Add(std::string key, std::string text);

  TextMap texts_;
};

}  // namespace driftline
