// driftline: the game. Opens a window, or runs headless where there is no display.
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

#include "AssetsFolder.h"
#include "Autoplay.h"
#include "CommandLine.h"
#include "OffscreenRuns.h"
#include "PlayerData.h"
#include "RecordFigures.h"
#include "ShownScene.h"
#include "StopSignals.h"
#include "WindowLoop.h"
#include "core/RecordTransfer.h"
#include "device/AtomicFile.h"
#include "device/DataFolder.h"

namespace {

std::filesystem::path OwnFolder(const CommandLine& line) {
  return line.dataFolder.empty() ? device::DefaultDataFolder() : line.dataFolder;
}

// Off-screen runs play a fresh temporary player unless a data folder is given.
std::optional<PlayerData> OpenPlayerData(const CommandLine& line, bool temporaryUnlessGiven) {
  std::string error;
  std::optional<PlayerData> data = temporaryUnlessGiven && line.dataFolder.empty()
                                       ? PlayerData::Temporary(&error)
                                       : PlayerData::Own(OwnFolder(line), &error);
  if (!data) std::cerr << "driftline: " << error << "\n";
  return data;
}

// A temporary player plays offline unless a server is named; the player's own data syncs
// with the settings' server.
driftline::ServerChoice ServerFor(const CommandLine& line, bool temporaryPlayer) {
  if (line.serverUrl) return driftline::ServerChoice::At(*line.serverUrl);
  return temporaryPlayer ? driftline::ServerChoice::Offline() : driftline::ServerChoice{};
}

SceneChoice ChoiceFor(const CommandLine& line, const PlayerData& data, const std::filesystem::path& assets) {
  SceneChoice choice;
  choice.demo = line.demo;
  choice.dataFolder = data.Folder();
  choice.assetsFolder = assets;
  choice.seed = line.seed ? *line.seed : std::random_device()();
  choice.temporaryPlayer = data.Temporary();
  choice.server = ServerFor(line, data.Temporary());
  return choice;
}

// Export and import work on the stores alone; no game starts.
int TransferRecord(const CommandLine& line) {
  const driftline::TransferResult result = !line.exportRecord.empty()
                                               ? driftline::RecordTransfer::Export(OwnFolder(line), line.exportRecord)
                                               : driftline::RecordTransfer::Import(OwnFolder(line), line.importRecord);
  (result.ok ? std::cout : std::cerr) << "driftline: " << result.message << "\n";
  return result.ok ? 0 : 1;
}

int PrintRecord(const CommandLine& line, const std::filesystem::path& assets) {
  // A look at the figures makes no folder.
  std::error_code ignored;
  if (!std::filesystem::is_directory(OwnFolder(line), ignored)) {
    std::cerr << "driftline: no player's data in " << OwnFolder(line).string() << " (no such folder)\n";
    return 1;
  }
  std::optional<PlayerData> data = OpenPlayerData(line, false);
  if (!data) return 1;
  std::string error;
  std::optional<RecordFigures> figures = ReadRecordFigures(data->Folder(), assets, &error);
  if (!figures) {
    std::cerr << "driftline: " << error << "\n";
    return 1;
  }
  PrintRecordFigures(std::cout, *figures);
  return 0;
}

int Autoplay(const CommandLine& line, const std::filesystem::path& assets) {
  std::optional<PlayerData> data = OpenPlayerData(line, true);
  if (!data) return 1;
  driftline::AutoplayOptions autoplay;
  autoplay.seconds = *line.autoplaySeconds;
  autoplay.tapsPerSecond = line.tapsPerSecond;
  autoplay.strategy = line.strategy;
  autoplay.seed = line.seed.value_or(1);
  autoplay.assetsFolder = assets;
  autoplay.dataFolder = data->Folder();
  autoplay.startAtRealTime = !data->Temporary();
  autoplay.progress = &std::cout;
  autoplay.server = line.serverUrl ? driftline::ServerChoice::At(*line.serverUrl) : driftline::ServerChoice::Offline();
  driftline::PrintAutoplaySummary(std::cout, driftline::RunAutoplay(autoplay));
  return StopExitCode();
}

int Screenshot(const CommandLine& line, const std::filesystem::path& assets) {
  std::optional<PlayerData> data = OpenPlayerData(line, true);
  if (!data) return 1;
  SceneChoice choice = ChoiceFor(line, *data, assets);
  choice.frameClock = true;
  choice.servicePanels = true;
  // The same picture wherever it is made: no server unless one is named.
  if (!line.serverUrl) choice.server = driftline::ServerChoice::Offline();
  ScreenshotRun run{line.screenshot, assets / "sprites", line.ScreenshotFrames(), line.width, line.height, line.taps};
  return WriteScreenshot([&choice] { return MakeShownScene(choice); }, run);
}

int Headless(const CommandLine& line, const std::filesystem::path& assets) {
  std::optional<PlayerData> data = OpenPlayerData(line, true);
  if (!data) return 1;
  SceneChoice choice = ChoiceFor(line, *data, assets);
  return RunHeadless([&choice] { return MakeShownScene(choice); }, line.HeadlessFrames());
}

// Returns nullopt when no window could be opened.
std::optional<int> Window(const CommandLine& line, const std::filesystem::path& assets) {
  std::optional<PlayerData> data = OpenPlayerData(line, false);
  if (!data) return 1;
  std::cout << "driftline " << DRIFTLINE_VERSION << ", data in " << data->Folder().string() << "\n";
  SceneChoice choice = ChoiceFor(line, *data, assets);
  choice.servicePanels = true;
  choice.opensPages = true;
  int code = RunWindow([&choice] { return MakeShownScene(choice); }, assets);
  if (code == 2) return std::nullopt;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Before SDL starts: it sets its own handlers only where none is set.
  InstallStopSignals();
  // A write past ulimit -f, the log's included, is a failed write and not the end of the game.
  device::IgnoreFileSizeLimitSignal();
  ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  std::cout << parsed.output;
  std::cerr << parsed.error;
  if (!parsed.options) return parsed.exitCode;
  const CommandLine& line = *parsed.options;
  const std::filesystem::path assets = FindAssetsFolder();

  if (!line.exportRecord.empty() || !line.importRecord.empty()) return TransferRecord(line);
  if (line.printRecord) return PrintRecord(line, assets);
  if (line.autoplaySeconds) return Autoplay(line, assets);
  if (!line.screenshot.empty()) return Screenshot(line, assets);
  if (!line.headless && !HasDisplay()) {
    std::cout << "driftline: no display ($DISPLAY and $WAYLAND_DISPLAY are unset), running headless\n";
  } else if (!line.headless) {
    if (std::optional<int> code = Window(line, assets)) return *code;
    std::cout << "driftline: no window could be opened, running headless\n";
  }
  return Headless(line, assets);
}
