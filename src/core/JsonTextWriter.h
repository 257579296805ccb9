#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace driftline {

// Writes compact JSON text straight into a string, for records saved often. Texts are
// escaped; bytes that are not UTF-8 become U+FFFD, so the output always parses. Keys are
// written as they are: printable ASCII without quotes or backslashes.
// ArrayField writes one object per element, filled by the given function.
class JsonTextWriter {
 public:
  explicit JsonTextWriter(std::size_t reserve = 256) : out_(own_) { out_.reserve(reserve); }
  // Writes into target (emptied first): a caller that saves often keeps its buffer.
  explicit JsonTextWriter(std::string& target) : out_(target) { out_.clear(); }
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void BeginObject();
  void EndObject();
  void IntField(std::string_view key, int64_t value);
  void BoolField(std::string_view key, bool value);
  // The shortest text that reads back to the same float; null for NaN and infinities.
  void FloatField(std::string_view key, float value);
  void TextField(std::string_view key, std::string_view value);
  template <typename List, typename WriteElement>
  void ArrayField(std::string_view key, const List& elements, WriteElement writeElement) {
    Key(key);
    out_ += '[';
    needComma_ = false;
    for (const auto& element : elements) {
      BeginObject();
      writeElement(element);
      EndObject();
    }
    out_ += ']';
    needComma_ = true;
  }

  // An array of objects whose texts the caller made (each a whole "{...}").
  void BeginArrayField(std::string_view key);
  void RawElement(std::string_view objectText);
  void EndArray();

  std::string Take() { return std::move(out_); }

  static void AppendQuoted(std::string& out, std::string_view text);

 private:
  void Key(std::string_view key);

  std::string own_;
  std::string& out_;
  bool needComma_ = false;
};

}  // namespace driftline
