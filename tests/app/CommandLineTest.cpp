/*
 * Checks the three ways ParseCommandLine can answer: options for a line it accepts, a message and
 * exit code 2 for one it refuses, and printed text with exit code 0 for help and version. Each
 * test sends its arguments through Parse, which adds the program name. Refused lines form one
 * table run by a single parameterised test, while the accepted lines have tests of their own,
 * several of them using the outermost values allowed. A changed limit therefore usually touches
 * both the table and an accepting test.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The argv pointers lead into the strings of the by-value parameter, which live until Parse
// returns, long enough for the parser's call. The loop must take each argument by reference: a
// copy would die at the end of its pass and leave its pointer dangling. The program name goes
// first because parsing starts after argv[0], as in main.
ParsedCommandLine Parse(std::vector<std::string> arguments) {
  std::vector<const char*> argv{"driftline"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct Refused {
  std::vector<std::string> arguments;
  std::string why;  // part of the message
  // GoogleTest finds this function by the argument's type and prints a failing case as its
  // arguments instead of raw bytes. An empty argument shows only as an extra space.
  friend void PrintTo(const Refused& c, std::ostream* os) {
    for (const std::string& a : c.arguments) *os << a << " ";
  }
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

// Runs once for each row of the table below. The reason may stand anywhere in the message, so a
// row can give the full sentence or just the part that matters; the whole message is printed when
// a check fails.
TEST_P(RefusedCommandLine, IsRefusedWithTheReason) {
  ParsedCommandLine parsed = Parse(GetParam().arguments);
  EXPECT_FALSE(parsed.options.has_value());
  EXPECT_EQ(parsed.exitCode, 2);
  EXPECT_NE(parsed.error.find(GetParam().why), std::string::npos) << parsed.error;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // message begins with the program's name.
  EXPECT_EQ(parsed.error.rfind("driftline: ", 0), 0u) << parsed.error;
}

// Many rows sit just past a limit. Tap frame 120 is refused because the default 120 frames are
// numbered 0 to 119, and x 414 because a picture 414 wide ends before it. 1e12 is a valid double
// that fails only the limit, while 1e400 does not fit a double and gets its own message. The
// trailing comma in "1,2,3," makes an empty fourth field. 99999999999999999999 is too big even for
// 64 bits, yet must be reported as out of range. GoogleTest names the cases by position, so a row
// put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedCommandLine,
    ::testing::Values(
        Refused{{"--headless", "--autoplay", "-5"},
                "--autoplay -5: the game seconds must be more than 0 and at most 10000000"},
        Refused{{"--headless", "--autoplay", "0"}, "must be more than 0"},
        Refused{{"--headless", "--autoplay", "nan"}, "--autoplay nan: not a finite number"},
        Refused{{"--headless", "--autoplay", "inf"}, "--autoplay inf: not a finite number"},
        Refused{{"--headless", "--autoplay", "-inf"}, "not a finite number"},
        Refused{{"--headless", "--autoplay", "1e12"}, "at most 10000000"},
        Refused{{"--headless", "--autoplay", "10000000.5"}, "at most 10000000"},
        Refused{{"--headless", "--autoplay", "1e400"}, "--autoplay 1e400: the number is out of range"},
        Refused{{"--headless", "--autoplay", "60s"}, "--autoplay 60s: not a number"},
        Refused{{"--headless", "--autoplay", ""}, "not a number"},
        Refused{{"--headless", "--autoplay", "60", "--taps-per-second", "1e9"},
                "--taps-per-second 1e9: must be from 0 to 60"},
        Refused{{"--headless", "--autoplay", "60", "--taps-per-second", "-1"}, "must be from 0 to 60"},
        Refused{{"--headless", "--autoplay", "60", "--taps-per-second", "nan"}, "not a finite number"},
        Refused{{"--screenshot", "a.png", "--size", "0", "0"},
                "--size WIDTH 0: must be a whole number from 64 to 8192"},
        Refused{{"--screenshot", "a.png", "--size", "414", "8193"},
                "--size HEIGHT 8193: must be a whole number from 64 to 8192"},
        Refused{{"--screenshot", "a.png", "--size", "41.5", "896"}, "--size WIDTH 41.5: not a whole number"},
        Refused{{"--screenshot", "a.png", "--tap", "1,2,3,4"}, "--tap 1,2,3,4: wants FRAME,X,Y (three fields, not 4)"},
        Refused{{"--screenshot", "a.png", "--tap", "1,2,3,"}, "three fields, not 4"},
        Refused{{"--screenshot", "a.png", "--tap", "1,2"}, "three fields, not 2"},
        Refused{{"--screenshot", "a.png", "--tap", "x,2,3"}, "--tap FRAME x: not a whole number"},
        Refused{{"--screenshot", "a.png", "--tap", "120,2,3"}, "--tap FRAME 120: must be a whole number from 0 to 119"},
        Refused{{"--screenshot", "a.png", "--tap", "5,nan,3"}, "--tap X nan: not a finite number"},
        Refused{{"--screenshot", "a.png", "--tap", "5,414,3"}, "the point lies outside the 414 x 896 picture"},
        Refused{{"--screenshot", "a.png", "--tap", "5,3,-1"}, "outside the 414 x 896 picture"},
        Refused{{"--screenshot", "shot.jpg"}, "--screenshot shot.jpg: the picture is written as PNG; name it .png"},
        Refused{{"--screenshot", ""}, "--screenshot: wants the name of a .png file"},
        Refused{{"--headless", "--frames", "0"}, "--frames 0: must be a whole number from 1 to 600000000"},
        Refused{{"--headless", "--frames", "1e3"}, "--frames 1e3: not a whole number"},
        Refused{{"--headless", "--frames", "99999999999999999999"}, "from 1 to 600000000"},
        Refused{{"--seed", "-1"}, "--seed -1: must be a whole number from 0 to 4294967295"},
        Refused{{"--seed", "4294967296"}, "from 0 to 4294967295"},
        Refused{{"--data-dir", ""}, "--data-dir: wants the name of a folder"},
        Refused{{"--autoplay", "60"}, "--autoplay needs --headless, as in: driftline --headless --autoplay 60"},
        Refused{{"--headless", "--autoplay", "60", "--screenshot", "a.png"},
                "--autoplay cannot be combined with --screenshot"},
        Refused{{"--headless", "--autoplay", "60", "--frames", "10"}, "--autoplay cannot be combined with --frames"},
        Refused{{"--headless", "--autoplay", "60", "--demo"}, "--autoplay cannot be combined with --demo"},
        Refused{{"--headless", "--taps-per-second", "8"}, "--taps-per-second needs --autoplay"},
        Refused{{"--size", "414", "896"}, "--size needs --screenshot"},
        Refused{{"--headless", "--tap", "1,2,3"}, "--tap needs --screenshot"},
        Refused{{"--frames", "10"}, "--frames needs --screenshot or --headless"},
        Refused{{"--print-record", "--headless"}, "--print-record cannot be combined with --headless"},
        Refused{{"--print-record", "--seed", "1"}, "--print-record cannot be combined with --seed"},
        Refused{{"--export-record", ""}, "--export-record: wants the name of a file"},
        Refused{{"--import-record", ""}, "--import-record: wants the name of a file"},
        Refused{{"--export-record", "a.json", "--import-record", "b.json"},
                "--export-record cannot be combined with --import-record"},
        Refused{{"--export-record", "a.json", "--headless"}, "--export-record cannot be combined with --headless"},
        Refused{{"--import-record", "a.json", "--print-record"},
                "--import-record cannot be combined with --print-record"},
        Refused{{"--import-record", "a.json", "--headless", "--autoplay", "60"},
                "--import-record cannot be combined with --headless"},
        Refused{{"--screenshot", "a.png", "--export-record", "a.json"},
                "--export-record cannot be combined with --screenshot"},
        Refused{{"--headless", "--autoplay", "60", "--strategy", "hoard"},
                "--strategy hoard: the autoplay plays \"spend\" (buys upgrades, the default) or \"tap\""},
        Refused{{"--headless", "--autoplay", "60", "--strategy", ""}, "--strategy : the autoplay plays"},
        Refused{{"--headless", "--autoplay", "60", "--strategy", "Spend"}, "--strategy Spend:"},
        Refused{{"--headless", "--strategy", "tap"}, "--strategy needs --autoplay"},
        Refused{{"--no-such-option"}, "--no-such-option"},
        Refused{{"--screenshot", "a.png", "--size", "414"}, "--size"}));

// An empty line is valid and leaves the optional values unset. The two frame counts have separate
// defaults, 120 for a screenshot and 600 for a headless run, and the picture size here is the one
// that the tap rows of the table are measured against.
TEST(CommandLine, DefaultsWithoutOptions) {
  ParsedCommandLine parsed = Parse({});
  // An ASSERT leaves the test at once, so the empty optional is never dereferenced below; an
  // EXPECT would carry on.
  ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
  const CommandLine& line = *parsed.options;
  EXPECT_TRUE(line.dataFolder.empty());
  EXPECT_FALSE(line.headless);
  EXPECT_FALSE(line.autoplaySeconds.has_value());
  EXPECT_FALSE(line.seed.has_value());
  EXPECT_EQ(line.width, 414);
  EXPECT_EQ(line.height, 896);
  EXPECT_EQ(line.ScreenshotFrames(), 120);
  EXPECT_EQ(line.HeadlessFrames(), 600);
}

// The limits themselves are allowed: 10000000 seconds is accepted where 10000000.5 is refused, and
// so are 0 taps a second. The seed 4294967295 is the largest 32-bit unsigned value and would not
// survive a pass through a signed 32-bit integer.
TEST(CommandLine, AnAutoplayKeepsItsValues) {
  ParsedCommandLine parsed = Parse(
      {"--headless", "--autoplay", "10000000", "--taps-per-second", "0", "--seed", "4294967295", "--data-dir", "d"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
  EXPECT_DOUBLE_EQ(*parsed.options->autoplaySeconds, 10'000'000);
  EXPECT_DOUBLE_EQ(parsed.options->tapsPerSecond, 0);
  EXPECT_EQ(*parsed.options->seed, 4294967295u);
  EXPECT_EQ(parsed.options->dataFolder, "d");
  EXPECT_EQ(parsed.options->strategy, driftline::AutoplayStrategy::Spend);  // the default
}

// Spend is also the default, so its case alone would pass even if the option were ignored; the tap
// case shows that the value is read.
TEST(CommandLine, AnAutoplayTakesEitherStrategy) {
  for (auto [name, strategy] :
       {std::pair{"spend", driftline::AutoplayStrategy::Spend}, std::pair{"tap", driftline::AutoplayStrategy::Tap}}) {
    ParsedCommandLine parsed = Parse({"--headless", "--autoplay", "60", "--strategy", name});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->strategy, strategy) << name;
  }
}

// The two directions are parsed separately because one line may not hold both. The field of the
// other direction must stay empty, and a data folder may go with a transfer although run options
// such as --headless may not.
TEST(CommandLine, ARecordTransferKeepsItsFileAndDataFolder) {
  ParsedCommandLine exported = Parse({"--export-record", "out/record.json", "--data-dir", "d"});
  ASSERT_TRUE(exported.options.has_value()) << exported.error;
  EXPECT_EQ(exported.options->exportRecord, "out/record.json");
  EXPECT_TRUE(exported.options->importRecord.empty());
  EXPECT_EQ(exported.options->dataFolder, "d");

  ParsedCommandLine imported = Parse({"--import-record", "record.json"});
  ASSERT_TRUE(imported.options.has_value()) << imported.error;
  EXPECT_EQ(imported.options->importRecord, "record.json");
  EXPECT_TRUE(imported.options->exportRecord.empty());
}

// Shows that taps are measured against the line's own values, not the defaults. With 300 frames
// the last is 299, which the default 120 would refuse; x 63.5 still lies inside a width of 64, and
// y 8191 inside a height of 8192. The size pairs the smallest width with the largest height. The
// second tap, all zeros, is the lowest point allowed, and both are kept in the order given.
TEST(CommandLine, ScreenshotTapsAreCheckedAgainstTheGivenSizeAndFrames) {
  ParsedCommandLine parsed = Parse({"--screenshot", "out/shot.png", "--size", "64", "8192", "--frames", "300", "--tap",
                                    "299,63.5,8191", "--tap", "0,0,0"});
  ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
  const CommandLine& line = *parsed.options;
  EXPECT_EQ(line.width, 64);
  EXPECT_EQ(line.height, 8192);
  ASSERT_EQ(line.taps.size(), 2u);
  EXPECT_EQ(line.taps[0].frame, 299);
  EXPECT_FLOAT_EQ(line.taps[0].x, 63.5f);
  EXPECT_FLOAT_EQ(line.taps[0].y, 8191);
}

// Missing options do not by themselves mean a refusal: here the exit code is 0 and the text is in
// output, where a refused line has code 2 and its text in error.
TEST(CommandLine, HelpAndVersionPrintAndEndWell) {
  for (const char* option : {"--help", "--version"}) {
    ParsedCommandLine parsed = Parse({option});
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.output.find("driftline"), std::string::npos) << option;
  }
}

}  // namespace
