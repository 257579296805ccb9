/*
 * Checks the CSV reading behind the game's texts, first on small inline tables and then on the
 * packaged language files. The inline cases run through Parse and Find, with SplitFields tested
 * alone for the way a line falls into cells. A capturing log sink, attached around each test of
 * the two fixtures derived from it, turns reported duplicate keys into something the tests can
 * count. The shipped files must parse without any log entry, agree with English in keys and
 * markers, and hold the keys looked up by name.
 */
#include "localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using driftline::LocalizationTable;

struct ReadCase {
  const char* name;
  const char* csv;
  const char* key;
  std::optional<std::string> text;  // nullopt: the key is not in the table
};

class TableReading : public testing::TestWithParam<ReadCase> {};

TEST_P(TableReading, YieldsTheText) {
  const ReadCase& c = GetParam();
  const LocalizationTable table = LocalizationTable::Parse(c.csv);
  const std::string* found = table.Find(c.key);
  if (!c.text) {
    EXPECT_EQ(found, nullptr) << "got: " << (found ? *found : "");
  } else {
    // Stops this case here, because the next line dereferences the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, *c.text);
  }
}

// Each case parses a whole table, so the first line is a header: in HeaderOnlyKey the row
// "greet,Hello" is skipped and "greet" is not found. An empty text, quoted or not, counts as no
// entry, which is why those cases expect nullopt rather than "". An unclosed quote swallows commas
// but not the line break, so the next row survives. The lambda at the end names the cases;
// googletest needs those names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Csv, TableReading,
    testing::Values(
        ReadCase{"QuotedComma", "Key,EN\ngreet,\"Hello, sailor\"\n", "greet", "Hello, sailor"},
        ReadCase{"DoubledQuoteInQuotes", "Key,EN\nsay,\"He said \"\"ahoy\"\"\"\n", "say", "He said \"ahoy\""},
        ReadCase{"DoubledQuoteUnquoted", "Key,EN\nsay,a\"\"b\n", "say", "a\"b"},
        // Undone once only, so a text can hold two quotes in a row.
        ReadCase{"FourQuotesInQuotes", "Key,EN\nsay,\"a\"\"\"\"b\"\n", "say", "a\"\"b"},
        ReadCase{"CrLf", "Key,EN\r\nfirst,One\r\nsecond,\"Two, too\"\r\n", "first", "One"},
        ReadCase{"CrLfAfterQuotes", "Key,EN\r\nsecond,\"Two, too\"\r\nx,y\r\n", "second", "Two, too"},
        ReadCase{"LoneCr", "Key,EN\rfirst,One\rsecond,Two", "second", "Two"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBFKey,EN\nfirst,One\n", "first", "One"},
        ReadCase{"NoFinalLineBreak", "Key,EN\nlast,End", "last", "End"},
        ReadCase{"BlankLinesBetween", "Key,EN\n\n\nlater,Here\n", "later", "Here"},
        ReadCase{"BlanksArePartOfText", "Key,EN\npad,  two spaces \n", "pad", "  two spaces "},
        ReadCase{"PlaceholdersAndTags", "Key,EN\nfmt,{0} <size=15>left</size >\n", "fmt", "{0} <size=15>left</size >"},
        ReadCase{"UnclosedQuoteRunsToLineEnd", "Key,EN\nopen,\"a, b\nnext,c\n", "open", "a, b"},
        ReadCase{"TextAfterClosingQuoteKept", "Key,EN\nmix,\"a, b\" c\n", "mix", "a, b c"},
        ReadCase{"EmptyFirstColumnUsesNext", "Key,EN,Alt\nk,,second\n", "k", "second"},
        ReadCase{"EmptyValue", "Key,EN\nnothing,\n", "nothing", std::nullopt},
        ReadCase{"EmptyQuotedValue", "Key,EN\nnothing,\"\"\n", "nothing", std::nullopt},
        ReadCase{"KeyOnly", "Key,EN\nlonely\n", "lonely", std::nullopt},
        ReadCase{"HeaderOnlyKey", "greet,Hello\nother,Text\n", "greet", std::nullopt},
        ReadCase{"EmptyKeyRowSkipped", "Key,EN\n,orphan\n", "", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// An empty cell counts at the start or in the middle of a line, but a comma at the very end opens
// no further field: "a,,b" gives three fields and "a,b," only two. An empty line gives none, not
// one empty field.
TEST(TableReading, SplitsFieldsLikeTheFileFormat) {
  using Fields = std::vector<std::string>;
  EXPECT_EQ(LocalizationTable::SplitFields(""), Fields{});
  EXPECT_EQ(LocalizationTable::SplitFields("a,b"), (Fields{"a", "b"}));
  EXPECT_EQ(LocalizationTable::SplitFields(",b"), (Fields{"", "b"}));
  EXPECT_EQ(LocalizationTable::SplitFields("a,,b"), (Fields{"a", "", "b"}));
  EXPECT_EQ(LocalizationTable::SplitFields("a,b,"), (Fields{"a", "b"}));
  EXPECT_EQ(LocalizationTable::SplitFields("\"x,y\",z"), (Fields{"x,y", "z"}));
}

// Captures what is logged while a test runs. The sink is shared with the global log, so it has to
// be removed in TearDown, or later tests would go on writing into it.
class DuplicateKeys : public testing::Test {
 protected:
  void SetUp() override { engine::Log::AddSink(log); }
  void TearDown() override { engine::Log::RemoveSink(log); }
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
};

TEST_F(DuplicateKeys, LaterRowLogsAndFirstTextWins) {
  const LocalizationTable table = LocalizationTable::Parse("Key,EN\ngreet,First\nother,x\ngreet,Second\n");
  ASSERT_NE(table.Find("greet"), nullptr);
  EXPECT_EQ(*table.Find("greet"), "First");
  // Must stop the test on a mismatch, since the lines below index the first entry.
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log->entries()[0].message, "Key greet already exist");
}

// Every non-empty cell after the key is a text for that same key. Here "one" is stored, then "two"
// and "three" each find k taken, which makes two errors for one row.
TEST_F(DuplicateKeys, SecondTextColumnLogsEachExtraCell) {
  const LocalizationTable table = LocalizationTable::Parse("Key,EN,X,Y\nk,one,two,three\n");
  EXPECT_EQ(*table.Find("k"), "one");
  EXPECT_EQ(log->entries().size(), 2u);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Key k already exist"));
}

// An empty cell neither stores a text nor claims the key. Row j therefore skips its empty EN cell
// and takes "two" from the next column without an error.
TEST_F(DuplicateKeys, TrailingCommaAndEmptyCellsAreNotDuplicates) {
  const LocalizationTable table = LocalizationTable::Parse("Key,EN,X\nk,one,\nj,,two\n");
  EXPECT_EQ(*table.Find("k"), "one");
  EXPECT_EQ(*table.Find("j"), "two");
  EXPECT_TRUE(log->entries().empty());
}

// The shipped tables.

const char* const LANGUAGES[] = {"EN", "ZH_CN", "ZH_TW"};

// Reads in binary mode so that line endings and a byte order mark reach the parser as they are on
// disk. For a file that cannot be opened the result is an empty string.
std::string ReadShipped(const std::string& code) {
  const std::filesystem::path file = std::filesystem::path(engine::PackagedAssetsFolder()) / "Localization" /
                                     (code + ".csv");
  std::ifstream in(file, std::ios::binary);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(in) << "missing " << file;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The {n} placeholders and the rich-text tags of a text, as a sorted list.
std::multiset<std::string> Markers(const std::string& text) {
  // Built once, as compiling a regex is slow. For "{0} <size=15>left</size >" it finds "{0}",
  // "<size=15>" and "</size >". The spelling counts, so "</size>" and "</size >" are different
  // markers.
  static const std::regex marker(R"(\{\d+\}|</?size[^>]*>)");
  // A multiset lets a translation put its markers in another order, yet still notices one that is
  // dropped or repeated.
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

// Reuses the log capture under a suite name of its own.
class ShippedTables : public DuplicateKeys {};

TEST_F(ShippedTables, ReadWithoutDuplicates) {
  for (const char* code : LANGUAGES) {
    const LocalizationTable table = LocalizationTable::Parse(ReadShipped(code));
    EXPECT_GT(table.Size(), 0u) << code;
  }
  // The sink collects over all the languages, so one check after the loop covers them. The message
  // is evaluated only when the check fails, and then front() has an entry to return.
  EXPECT_TRUE(log->entries().empty()) << log->entries().front().message;
}

TEST_F(ShippedTables, HoldTheSameKeysAndMarkers) {
  const LocalizationTable english = LocalizationTable::Parse(ReadShipped("EN"));
  for (const char* code : {"ZH_CN", "ZH_TW"}) {
    const LocalizationTable other = LocalizationTable::Parse(ReadShipped(code));
    std::set<std::string> englishKeys, otherKeys;
    for (const auto& [key, text] : english.Entries()) englishKeys.insert(key);
    for (const auto& [key, text] : other.Entries()) otherKeys.insert(key);
    // Comparing whole sets catches both a key without a translation and a translation whose
    // English key is gone.
    EXPECT_EQ(englishKeys, otherKeys) << code;
    for (const auto& [key, text] : english.Entries()) {
      const std::string* translated = other.Find(key);
      // A missing key has already failed the set comparison above; skipping it avoids
      // dereferencing null.
      if (!translated) continue;
      EXPECT_EQ(Markers(text), Markers(*translated)) << code << " " << key;
    }
  }
}

// Looks only in the English table, as the test above holds the other languages to the same keys. A
// key whose text is empty fails too, because Find returns null for it.
TEST_F(ShippedTables, HoldEveryKeyTheGameLooksUp) {
  // Keys the components ask for by name; their spelling is the contract, typos included.
  const char* const keys[] = {"Metres Left",
                              "m per second",
                              "pull amount",
                              "Metres",
                              "Sail Button Text",
                              "Unlock At Stage",
                              "Unlock",
                              "Level Up",
                              "Gold",
                              "Confirm Buy {0} With {1} Gem?",
                              "Bought {0}!",
                              "Confirm",
                              "Cancel",
                              "Unable Connect Server",
                              "Unauthorized",
                              "Server error has occured",
                              "Not Up To Date",
                              "Update Game",
                              "Login successful",
                              "Account Link Up Description {0}",
                              "Resend OTP",
                              "All",
                              "Location",
                              "Caught",
                              "Smallest",
                              "Largest",
                              "m",
                              "PacificOcean",
                              "NileRiver",
                              "Swamp",
                              "SeaOfJapan",
                              "Arctic",
                              "Day",
                              "Night",
                              "Common",
                              "Uncommon",
                              "Rare",
                              "Epic",
                              "Lengendary"};
  const LocalizationTable english = LocalizationTable::Parse(ReadShipped("EN"));
  // Does not stop at the first failure, so one run lists all the missing keys.
  for (const char* key : keys) EXPECT_NE(english.Find(key), nullptr) << key;
}

}  // namespace
