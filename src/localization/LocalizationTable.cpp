#include "localization/LocalizationTable.h"

#include <fmt/format.h>

#include "engine/runtime/Log.h"

namespace driftline {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Lines end at LF, CRLF or a lone CR, so a table saved on any desktop reads the same.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string UndoubleQuotes(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    out += cell[i];
    if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
  }
  return out;
}

// Reads a quoted field starting after its opening quote; `i` ends on the comma or the end.
// The quotes are undone here, once: "" inside becomes ", and nothing is undone again later,
// so a text can still hold two quotes in a row. Anything between the closing quote and
// the next comma is kept as written; a missing closing quote runs to the end of the line.
std::string ReadQuoted(std::string_view line, std::size_t& i) {
  std::string field;
  while (i < line.size()) {
    const char c = line[i++];
    if (c != '"') {
      field += c;
    } else if (i < line.size() && line[i] == '"') {
      field += '"';
      ++i;
    } else {
      break;
    }
  }
  while (i < line.size() && line[i] != ',') field += line[i++];
  return field;
}

}  // namespace

std::vector<std::string> LocalizationTable::SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '"') {
      ++i;
      fields.push_back(ReadQuoted(line, i));
    } else {
      // Also the empty field of a leading comma or of two commas in a row.
      const std::size_t start = i;
      while (i < line.size() && line[i] != ',') ++i;
      fields.push_back(UndoubleQuotes(line.substr(start, i - start)));
    }
    ++i;  // past the comma; one at the very end of the line adds no field
  }
  return fields;
}

LocalizationTable LocalizationTable::Parse(std::string_view text) {
  if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM) text.remove_prefix(UTF8_BOM.size());
  LocalizationTable table;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t row = 1; row < lines.size(); ++row) {  // row 0 is the header
    std::vector<std::string> fields = SplitFields(lines[row]);
    if (fields.empty() || fields[0].empty()) continue;
    for (std::size_t column = 1; column < fields.size(); ++column) {
      if (!fields[column].empty()) table.Add(fields[0], std::move(fields[column]));
    }
  }
  return table;
}

void LocalizationTable::Add(std::string key, std::string text) {
  if (texts_.contains(key)) {
    engine::Log::Error(fmt::format("Key {0} already exist", key));
    return;
  }
  texts_.emplace(std::move(key), std::move(text));
}

const std::string* LocalizationTable::Find(std::string_view key) const {
  const auto found = texts_.find(key);
  return found == texts_.end() ? nullptr : &found->second;
}

}  // namespace driftline
