// The localisation table reader: every key of a table that reads finds its text, every data
// line with a key and a text is in the table, and the table written out again (every field
// quoted) reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "FuzzCheck.h"
#include "engine/runtime/Log.h"
#include "localization/LocalizationTable.h"

using driftline::LocalizationTable;

namespace {

void AppendQuoted(std::string& out, std::string_view field) {
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string Rewrite(const LocalizationTable& table) {
  std::string out = "Keys,Text\n";
  for (const auto& [key, text] : table.Entries()) {
    AppendQuoted(out, key);
    out += ',';
    AppendQuoted(out, text);
    out += '\n';
  }
  return out;
}

// Every line after the first whose key and some later field are not empty. A CRLF splits
// here into a line and an empty one, which has no key.
void CheckEveryKeyedLineIsIn(std::string_view text, const LocalizationTable& table) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool header = true;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::exchange(header, false)) continue;
    const auto fields = LocalizationTable::SplitFields(line);
    if (fields.empty() || fields[0].empty()) continue;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      driftline::fuzz::Check(table.Find(fields[0]) != nullptr, "a keyed line with a text is in the table", line);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::ClearSinks();  // a key given twice logs
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LocalizationTable table = LocalizationTable::Parse(text);
  for (const auto& [key, entry] : table.Entries()) {
    const std::string* found = table.Find(key);
    driftline::fuzz::Check(found != nullptr && *found == entry, "each key's text is found", key, entry);
  }
  CheckEveryKeyedLineIsIn(text, table);
  const std::string rewritten = Rewrite(table);
  const LocalizationTable again = LocalizationTable::Parse(rewritten);
  driftline::fuzz::Check(again.Entries() == table.Entries(), "a table written out reads back the same", rewritten);
  return 0;
}
