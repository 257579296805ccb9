// The built program, run as a player runs it: stopped by signals, on its own data folder or
// a temporary one, without a display behind $DISPLAY.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <string>

#include "ProgramRun.h"
#include "core/PlayerPrefSO.h"
#include "core/UserModel.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/DateTime.h"
#include "support/TempDir.h"

namespace {

using driftline::PlayerPrefSO;
using driftline::UserModel;
using testsupport::ProgramRun;

// No window, no display, English: the same run wherever the test runs.
const ProgramRun::Environment HEADLESS{{"DISPLAY", std::nullopt},         {"WAYLAND_DISPLAY", std::nullopt},
                                       {"SDL_VIDEODRIVER", std::nullopt}, {"LC_ALL", std::nullopt},
                                       {"LC_MESSAGES", std::nullopt},     {"LANG", "en_US.UTF-8"}};

// The environment is taken by value, so HEADLESS itself stays as it is. The new pair goes last,
// and ProgramRun applies the pairs in order with overwriting, so it wins over an earlier one of
// the same name: With(HEADLESS, "LANG", "zh_TW.UTF-8") first sets en_US.UTF-8, then zh_TW.UTF-8.
ProgramRun::Environment With(ProgramRun::Environment environment, const std::string& name, std::string value) {
  environment.emplace_back(name, std::move(value));
  return environment;
}

// SDL's video start loads the system's GL drivers and D-Bus, which keep allocations past the
// end (seen under LeakSanitizer with stacks that end in unloaded drivers); the leak check
// of our own code is left to the headless runs.
ProgramRun::Environment WithVideo(ProgramRun::Environment environment) {
  // This replaces any ASAN_OPTIONS inherited from the test's own environment as a whole. With
  // abort_on_error a memory error ends the program by SIGABRT, which Finish reports as 128 + 6 =
  // 134.
  return With(std::move(environment), "ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
}

// The mask drops the file type and keeps the permission bits: a directory's 040700 becomes 0700. A
// path that cannot be examined gives 0, which fails a comparison with 0700.
unsigned Mode(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// What the next start finds in the folder's preferences.
void ExpectClosedLikeAPause(const std::filesystem::path& folder) {
  // Call this only after Finish: the program writes its closing save on the way out, and a store
  // opened earlier could still hold the state before it.
  device::PreferenceStore stored(folder / "preferences.db");
  const std::string lastOnline = stored.GetString(PlayerPrefSO::LAST_ONLINE_TIME_KEY);
  EXPECT_TRUE(engine::DateTime::ParseInvariant(lastOnline, 0).has_value()) << "last_online_time: " << lastOnline;
  // A fatal failure returns from this helper only; the record is then not parsed, but the calling
  // test goes on.
  ASSERT_TRUE(stored.HasKey(PlayerPrefSO::USER_KEY));
  EXPECT_NO_THROW(UserModel::FromJsonText(stored.GetString(PlayerPrefSO::USER_KEY)));
}

// The name is both the text expected behind "stopped by " in the output and the ending of the
// test's name, so it must be spelled as the program prints it.
struct StopCase {
  int signal;
  const char* name;
};

// GoogleTest builds a new fixture for each test and signal, so no run sees another's data. The
// folder is a member and so outlives the ProgramRun in the test body, whose destructor has ended
// the program by then.
class StoppedRun : public ::testing::TestWithParam<StopCase> {
 protected:
  testsupport::TempDir data;
};

TEST_P(StoppedRun, AHeadlessRunStoppedBySignalSavesLikeAPause) {
  // The frame count is so large that the run is still going when the signal comes; a run that
  // reached its own end would not give the exit code expected below.
  ProgramRun run({"--headless", "--frames", "600000000", "--data-dir", data.Path().string()}, HEADLESS);
  // Without this wait the signal could reach the child before the program's own code runs, and end
  // it with nothing saved. If the text does not come, the test returns here and ProgramRun's
  // destructor kills the child.
  ASSERT_TRUE(run.WaitForOutput("frames headless")) << run.out << run.err;
  run.Signal(GetParam().signal);
  // Finish gives the same number for a program that exits with 128 + signal and for one killed
  // outright by it: 143 for SIGTERM either way. The printed line and the saved data below tell the
  // two apart.
  EXPECT_EQ(run.Finish(), 128 + GetParam().signal) << run.out << run.err;
  EXPECT_NE(run.out.find(std::string("stopped by ") + GetParam().name), std::string::npos) << run.out;
  ExpectClosedLikeAPause(data.Path());
}

TEST_P(StoppedRun, AnAutoplayOfTheGivenPlayerStoppedBySignalSavesLikeAPause) {
  ProgramRun run({"--headless", "--autoplay", "10000000", "--data-dir", data.Path().string()}, HEADLESS);
  ASSERT_TRUE(run.WaitForOutput("driftline: autoplay of")) << run.out << run.err;
  run.Signal(GetParam().signal);
  EXPECT_EQ(run.Finish(), 128 + GetParam().signal) << run.out << run.err;
  // The closing figures are expected from an interrupted autoplay too, not only from one that
  // played to its end.
  EXPECT_NE(run.out.find("fish in the record:"), std::string::npos) << run.out;
  ExpectClosedLikeAPause(data.Path());
}

TEST_P(StoppedRun, ATemporaryPlayerIsPrivateAndGoneAfterTheSignal) {
  testsupport::TempDir temporary;
  // No --data-dir is given, so the program makes a folder of its own; TMPDIR puts it into an empty
  // folder where the test can find it.
  ProgramRun run({"--headless", "--autoplay", "10000000"}, With(HEADLESS, "TMPDIR", temporary.Path().string()));
  ASSERT_TRUE(run.WaitForOutput("driftline: autoplay of")) << run.out << run.err;
  // The listing has to be taken while the program still runs, as its folder is gone after the
  // signal. The empty braces stand for the end iterator.
  std::vector<std::filesystem::path> made(std::filesystem::directory_iterator(temporary.Path()), {});
  // Fatal, because made[0] is used right below.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Mode(made[0]), 0700u);
  EXPECT_TRUE(std::filesystem::exists(made[0] / "preferences.db"));
  run.Signal(GetParam().signal);
  EXPECT_EQ(run.Finish(), 128 + GetParam().signal) << run.out << run.err;
  // Only the program's folder must go; the test's own one around it has to remain, or is_empty
  // would throw.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

// Each of the three signals runs every StoppedRun test, nine runs in all. The exit codes are 143
// for SIGTERM, 130 for SIGINT and 129 for SIGHUP. The last argument names the cases, as in
// Signals/StoppedRun.<test>/SIGINT, instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(StopCase{SIGTERM, "SIGTERM"}, StopCase{SIGINT, "SIGINT"},
                                           StopCase{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, AWindowStoppedBySignalSavesLikeAPause) {
  testsupport::TempDir data;
  // The added SDL_VIDEODRIVER comes after the entry in HEADLESS that unsets it, so the offscreen
  // driver is the one SDL gets.
  ProgramRun run({"--data-dir", data.Path().string()}, WithVideo(With(HEADLESS, "SDL_VIDEODRIVER", "offscreen")));
  // The wait also ends early when the program exits by itself. Either way the test is skipped, not
  // failed, since a machine may lack what a window needs; a child still running is killed as the
  // test returns.
  if (!run.WaitForOutput("window open", std::chrono::seconds(30)))
    GTEST_SKIP() << "no window here: " << run.out << run.err;
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Finish(), 128 + SIGTERM) << run.out << run.err;
  ExpectClosedLikeAPause(data.Path());
}

TEST(Program, AnAutoplayResumesTheGivenPlayerAndKeepsItsLog) {
  testsupport::TempDir data;
  std::vector<std::string> autoplay{"--headless", "--autoplay", "120", "--data-dir", data.Path().string()};
  // The three runs share one folder, so each is finished before the next starts. The record is
  // printed between the two autoplays so that it shows the first one's result alone.
  ProgramRun first(autoplay, HEADLESS);
  ASSERT_EQ(first.Finish(), 0) << first.out << first.err;
  ProgramRun figures({"--print-record", "--data-dir", data.Path().string()}, HEADLESS);
  ASSERT_EQ(figures.Finish(), 0) << figures.err;
  ProgramRun second(autoplay, HEADLESS);
  ASSERT_EQ(second.Finish(), 0) << second.out << second.err;

  // The 20 is the length of "fish in the record: ", so that the number starts right there; stoll
  // stops at the first character that is no digit. Output without the line gives -1, which fails
  // both the comparison with 0 and the one with the first run.
  auto fishInRecord = [](const std::string& out) {
    std::size_t at = out.find("fish in the record: ");
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + 20));
  };
  long long afterFirst = fishInRecord(first.out);
  EXPECT_GT(afterFirst, 0) << first.out;
  // The line break belongs to the search: without it a total of 12 would also be found in
  // "fish_total: 120".
  EXPECT_NE(figures.out.find("fish_total: " + std::to_string(afterFirst) + "\n"), std::string::npos) << figures.out;
  EXPECT_NE(figures.out.find("set_aside: 0\n"), std::string::npos) << figures.out;
  EXPECT_GT(fishInRecord(second.out), afterFirst) << second.out;
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "driftline.log"));
}

TEST(Program, AnExportedRecordImportedIntoAnotherFolderIsThePlayersThere) {
  testsupport::TempDir data;
  const std::filesystem::path played = data.Path() / "played";
  const std::filesystem::path other = data.Path() / "other";
  const std::filesystem::path file = data.Path() / "record.json";
  ProgramRun autoplay({"--headless", "--autoplay", "120", "--data-dir", played.string()}, HEADLESS);
  ASSERT_EQ(autoplay.Finish(), 0) << autoplay.out << autoplay.err;
  ProgramRun exported({"--export-record", file.string(), "--data-dir", played.string()}, HEADLESS);
  ASSERT_EQ(exported.Finish(), 0) << exported.out << exported.err;
  ProgramRun imported({"--import-record", file.string(), "--data-dir", other.string()}, HEADLESS);
  ASSERT_EQ(imported.Finish(), 0) << imported.out << imported.err;

  // These two may run at the same time, as each reads a folder of its own.
  ProgramRun before({"--print-record", "--data-dir", played.string()}, HEADLESS);
  ProgramRun after({"--print-record", "--data-dir", other.string()}, HEADLESS);
  ASSERT_EQ(before.Finish(), 0) << before.err;
  ASSERT_EQ(after.Finish(), 0) << after.err;
  // Two outputs without any figures would be equal as well; this makes sure that there is a record
  // to compare.
  EXPECT_NE(before.out.find("fish_total: "), std::string::npos) << before.out;
  EXPECT_EQ(after.out, before.out);
}

TEST(Program, PrintRecordSetsAnUnreadableRecordAsideAndSaysSo) {
  testsupport::TempDir data;
  // The store is a temporary that ends with this statement, so it is closed before the program
  // opens the same file. The text is JSON cut off after a key.
  device::PreferenceStore(data.Path() / "preferences.db").SetString(PlayerPrefSO::USER_KEY, "{\"stage\":");
  ProgramRun run({"--print-record", "--data-dir", data.Path().string()}, HEADLESS);
  ASSERT_EQ(run.Finish(), 0) << run.err;
  EXPECT_NE(run.out.find("set_aside: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fish_total: 0\n"), std::string::npos) << run.out;
  std::ifstream log(data.Path() / "driftline.log");
  // A log that does not exist reads as empty text and fails the check below.
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("[error]"), std::string::npos) << text;
}

// The crash test tells a reborn, which sets the unlocked stage back, from lost progress by it.
TEST(Program, PrintRecordShowsTheStagesGivenUpToReborns) {
  testsupport::TempDir data;
  device::PreferenceStore(data.Path() / "preferences.db")
      .SetString(PlayerPrefSO::USER_KEY, R"({"stage":8,"unlocked_stage":9,"total_reborn_game_stage":120})");
  ProgramRun run({"--print-record", "--data-dir", data.Path().string()}, HEADLESS);
  ASSERT_EQ(run.Finish(), 0) << run.err;
  // Both lines are searched as one text, so their order and their being neighbours in the output
  // are part of what is tested.
  EXPECT_NE(run.out.find("unlocked_stage: 9\ntotal_reborn_game_stage: 120\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("set_aside: 0\n"), std::string::npos) << run.out;
}

TEST(Program, PrintRecordOfAFolderWithoutDataSaysSo) {
  testsupport::TempDir data;
  ProgramRun run({"--print-record", "--data-dir", (data.Path() / "nobody").string()}, HEADLESS);
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_NE(run.err.find("no player's data in"), std::string::npos) << run.err;
  // Asking for a record must not create the folder, or a mistyped path would leave an empty player
  // behind.
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "nobody"));
}

TEST(Program, ADataFolderThatCannotBeUsedNamesTheSystemsReason) {
  testsupport::TempDir data;
  std::ofstream(data.Path() / "file") << "x";
  // A regular file stands where the path needs a directory, so the system refuses with ENOTDIR.
  // HEADLESS asks for English, which the reason checked below relies on.
  ProgramRun run({"--headless", "--data-dir", (data.Path() / "file" / "inside").string()}, HEADLESS);
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_NE(run.err.find("cannot use the data folder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Not a directory"), std::string::npos) << run.err;
}

TEST(Program, ARefusedValueEndsWithUsageErrorBeforeAnythingRuns) {
  testsupport::TempDir data;
  // "nan" is a value that C's number parsing accepts, so a check for parse errors alone would let
  // it through. The exit code is 2 here, against 1 for a folder that cannot be used.
  ProgramRun run({"--headless", "--autoplay", "nan", "--data-dir", (data.Path() / "d").string()}, HEADLESS);
  EXPECT_EQ(run.Finish(), 2);
  EXPECT_NE(run.err.find("--autoplay nan: not a finite number"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "d"));
}

TEST(Program, ADisplayWithoutAServerFallsBackToHeadless) {
  testsupport::TempDir data;
  // Only DISPLAY is set, to a server number where none is expected to listen; Wayland and a forced
  // SDL driver stay unset. No signal is sent: the run has to end by itself after 600 frames.
  ProgramRun run({"--data-dir", data.Path().string()}, WithVideo(With(HEADLESS, "DISPLAY", ":4711")));
  EXPECT_EQ(run.Finish(), 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("window open"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("no window could be opened, running headless"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("no display answers (DISPLAY=:4711"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("ran 600 frames headless"), std::string::npos) << run.out;
}

}  // namespace

namespace {

TEST(Program, ATraditionalChineseSystemStartsANewPlayerInTraditionalChinese) {
  testsupport::TempDir data;
  // LANG decides only because HEADLESS unsets LC_ALL and LC_MESSAGES, which both take precedence
  // over it.
  ProgramRun::Environment chinese = With(HEADLESS, "LANG", "zh_TW.UTF-8");
  // A short run is enough to create the player; --print-record on a folder without data would end
  // with 1.
  ProgramRun first({"--headless", "--frames", "2", "--data-dir", data.Path().string()}, chinese);
  ASSERT_EQ(first.Finish(), 0) << first.err;
  ProgramRun figures({"--print-record", "--data-dir", data.Path().string()}, chinese);
  ASSERT_EQ(figures.Finish(), 0) << figures.err;
  EXPECT_NE(figures.out.find("language: ZH_TW\n"), std::string::npos) << figures.out;
  // The device's choice is not stored: an English system reads the same player in English.
  ProgramRun english({"--print-record", "--data-dir", data.Path().string()}, HEADLESS);
  ASSERT_EQ(english.Finish(), 0) << english.err;
  EXPECT_NE(english.out.find("language: EN\n"), std::string::npos) << english.out;
}

}  // namespace
