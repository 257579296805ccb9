/*
 * Checks what CountryCodeCollection::Read makes of JSON text: the order of the countries, the
 * refusal of malformed lists, and the list packaged with the game. Codes turns a collection into
 * short texts, so that a whole order is compared at once.
 */
#include "backend/CountryCodeCollection.h"

#include <gtest/gtest.h>

#include <set>

#include "support/ReadFile.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline {
namespace {

std::vector<std::string> Codes(const CountryCodeCollection& c) {
  std::vector<std::string> codes;
  for (const CountryCodeModel& m : c.array) codes.push_back(m.dial_code + " " + m.code);
  return codes;
}

TEST(CountryCodeCollectionTest, CountriesSortByDialCodeAsTextKeepingTheOrderOfEqualCodes) {
  // As text "1242" sorts before "20", where numbers would sort the other way. US stands before CA
  // because the input has them so; an unstable sort could swap them.
  const CountryCodeCollection c = CountryCodeCollection::Read(
      R"([{"dial_code":"44","code":"GB"},{"dial_code":"1","code":"US"},{"dial_code":"852","code":"HK"},
          {"dial_code":"1242","code":"BS"},{"dial_code":"20","code":"EG"},{"dial_code":"1","code":"CA"}])");
  EXPECT_EQ(Codes(c), (std::vector<std::string>{"1 US", "1 CA", "1242 BS", "20 EG", "44 GB", "852 HK"}));
}

TEST(CountryCodeCollectionTest, AListThatIsNotAnArrayOfCountriesIsRefused) {
  // In turn: no JSON, no array, an entry that is no object, a dial code given as a number, and
  // text cut off.
  for (const char* text : {"", "{}", "[1]", R"([{"dial_code":44}])", "[{"}) {
    EXPECT_THROW(CountryCodeCollection::Read(text), std::runtime_error) << text;
  }
}

// Every country once, with a dial code of digits; the default pick lies inside the list.
TEST(CountryCodeCollectionTest, TheShippedListReadsWithEveryCountryOnce) {
  const std::string text = testsupport::ReadFile(std::filesystem::path(engine::PackagedAssetsFolder()) /
                                                 "country_codes.json");
  const CountryCodeCollection c = CountryCodeCollection::Read(text);
  EXPECT_GE(c.array.size(), 240u);
  std::set<std::string> countries;
  for (const CountryCodeModel& m : c.array) {
    // insert reports false for a code already in the set, which names the duplicate.
    EXPECT_TRUE(countries.insert(m.code).second) << m.code;
    EXPECT_FALSE(m.name.empty()) << m.code;
    EXPECT_FALSE(m.dial_code.empty()) << m.code;
    EXPECT_EQ(m.dial_code.find_first_not_of("0123456789"), std::string::npos) << m.code;
  }
  const auto find = [&c](const char* code) {
    for (const CountryCodeModel& m : c.array) {
      if (m.code == code) return m.dial_code;
    }
    // A country not in the list gives empty text, which fails its comparison below.
    return std::string();
  };
  EXPECT_EQ(find("CN"), "86");
  EXPECT_EQ(find("TW"), "886");
  EXPECT_EQ(find("HK"), "852");
  EXPECT_EQ(find("US"), "1");
  EXPECT_EQ(find("GB"), "44");
  EXPECT_EQ(find("BS"), "1242");
}

}  // namespace
}  // namespace driftline
