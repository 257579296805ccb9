/*
 * Feeds hand-built environment catalogues to LoadEnvironmentContent and checks both the entries it
 * reads and the errors it reports. Catalogue() builds text that covers ten location and time
 * pairs, and the fixture's Load() writes it to a temporary folder and reads it back into `read`.
 * The tests damage one piece of good text at a time, so an error can be tied to its cause. Log
 * output is captured for the check on malformed JSON.
 */
#include "game/EnvironmentContent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/runtime/Log.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using ::testing::HasSubstr;

// One environment of the given backdrop, then the other nine combinations with none, so that
// only the case's own problem is reported.
std::string Catalogue(const std::string& backdrop) {
  std::string text = R"({"environments": [{"fish_location": "PacificOcean", "time_of_day": "Day",)"
                     R"( "background": "bg.svg", "backdrops": [)" +
                     backdrop + "]}";
  // Five locations times two times of day make ten pairs; less the one written above, the loop
  // adds nine.
  for (const char* location : {"PacificOcean", "NileRiver", "Swamp", "SeaOfJapan", "Arctic"}) {
    for (const char* time : {"Day", "Night"}) {
      if (std::string(location) == "PacificOcean" && std::string(time) == "Day") continue;
      // The same backdrop text goes into these entries too, so a damaged backdrop stands in the
      // catalogue ten times.
      text += std::string(R"(, {"fish_location": ")") + location + R"(", "time_of_day": ")" + time +
              R"(", "background": "bg.svg", "backdrops": [)" + backdrop + "]}";
    }
  }
  return text + "]}";
}

// The values keep the loader's rules: the spread 0.3 is below the distance 1.6, and the lowest
// height -0.1 is below the highest 0.1. The cases below search for pieces of this exact text, so
// its spacing and number spelling matter.
const std::string GOOD = R"({"backdrop_type": "Wave", "templates": [{"sprite": "w.svg", "moving_rate": 0.01}],)"
                         R"( "backdrop_distance": 1.6, "distance_spread": 0.3, "random_min_height": -0.1,)"
                         R"( "random_max_height": 0.1})";

class EnvironmentContentTest : public ::testing::Test {
 protected:
  ContentLoadReport Load(const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file. Opening it again truncates it, which lets one test call Load()
    // repeatedly.
    std::ofstream(dir.Path() / "environments.json") << text;
    return LoadEnvironmentContent(dir.Path() / "environments.json", read);
  }
  testsupport::TempDir dir;
  // Shared by successive Load() calls in a test, so the size checks also show that a load replaces
  // what the previous one left.
  std::vector<EnvironmentContent> read;
  // Must be declared before scopedLog, which is initialised from it.
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
};

TEST_F(EnvironmentContentTest, AGoodCatalogueReadsWhole) {
  ContentLoadReport report = Load(Catalogue(GOOD));
  EXPECT_TRUE(report.Ok());
  ASSERT_EQ(read.size(), 10u);
  const BackdropContent& wave = read.front().backdrops.at(0);
  EXPECT_EQ(wave.backdropType, EnvironmentCollection::BackdropType::Wave);
  EXPECT_EQ(wave.templates.at(0).spriteFile, "w.svg");
  EXPECT_FLOAT_EQ(wave.randomMinHeight, -0.1f);
}

// A kind of scenery that a conveyor could not run is left out, and says why.
TEST_F(EnvironmentContentTest, ABackdropThatCannotRunIsLeftOut) {
  struct Case {
    std::string from, to, problem;
  };
  // Each `from` must occur in GOOD. The 0 and 1.6 cases sit exactly on a limit and show that it is
  // exclusive: a spread equal to the distance is refused.
  const Case cases[] = {
      {R"("moving_rate": 0.01)", R"("moving_rate": -0.01)", "\"moving_rate\" must be above 0"},
      {R"("moving_rate": 0.01)", R"("moving_rate": 0)", "\"moving_rate\" must be above 0"},
      {R"("distance_spread": 0.3)", R"("distance_spread": 1.6)", "below \"backdrop_distance\""},
      {R"("distance_spread": 0.3)", R"("distance_spread": -0.3)", "at least 0"},
      {R"("backdrop_distance": 1.6)", R"("backdrop_distance": 0)", "\"backdrop_distance\" must be above 0"},
      {R"("random_max_height": 0.1)", R"("random_max_height": -0.5)", "below \"random_min_height\""},
      {R"("Wave")", R"("Bird")", "unknown backdrop_type 'Bird'"},
      {R"([{"sprite": "w.svg", "moving_rate": 0.01}])", "[]", "\"templates\" must be a list that is not empty"},
      {R"("random_min_height": -0.1)", R"("random_min_height": "low")", "must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string backdrop = GOOD;
    // Works on a fresh copy, so damage does not add up between cases. If `from` were not found,
    // replace() would throw std::out_of_range rather than quietly test the good text.
    backdrop.replace(backdrop.find(c.from), c.from.size(), c.to);
    ContentLoadReport report = Load(Catalogue(backdrop));
    ASSERT_FALSE(report.Ok());
    EXPECT_THAT(report.errors.front(), HasSubstr(c.problem));
    ASSERT_EQ(read.size(), 10u) << "the environments stay, without that scenery";
    EXPECT_TRUE(read.front().backdrops.empty());
  }
}

TEST_F(EnvironmentContentTest, MissingAndRepeatedCombinationsAreReported) {
  std::string text = Catalogue(GOOD);
  const std::string night = R"("Arctic", "time_of_day": "Night")";
  // Turns the only Arctic night entry into a second Arctic day entry. Ten entries remain but only
  // nine different pairs, which gives one error for the repeat and one for the gap.
  text.replace(text.find(night), night.size(), R"("Arctic", "time_of_day": "Day")");
  ContentLoadReport report = Load(text);
  EXPECT_EQ(read.size(), 10u);
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_THAT(report.errors[0], HasSubstr("Arctic at Day is listed twice; the first is used"));
  EXPECT_THAT(report.errors[1], HasSubstr("no environment for Arctic at Night"));

  // This is valid JSON of the wrong shape; the ten environments from the load above must be gone
  // afterwards.
  EXPECT_FALSE(Load("{\"environments\": 3}").Ok());
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(Load("not json").Ok());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "not valid JSON"));
}

}  // namespace
}  // namespace driftline
