/*
 * Turns the arguments into a checked set of options, or into a text to print and an exit code.
 * CLI11 collects the raw strings and flags in Typed; ReadValues then converts them and checks
 * their ranges, and CheckCombinations turns away options that do not go together. Both report a
 * problem by throwing Refusal, which ParseCommandLine catches, so options are handed out only
 * after every check has passed. Given keeps the parser's handles by option name, which tells an
 * option typed with a default or empty value from one left out.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "device/Settings.h"

namespace {

constexpr int USAGE_ERROR = 2;

// A value or a combination the program will not run with; the text says why.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options as typed; every number is read here rather than by the parser, so that each
// refusal can say what is wrong with the value.
struct Typed {
  std::string dataDir;
  bool headless = false;
  std::string autoplay;
  std::string tapsPerSecond;
  std::string strategy;
  std::string seed;
  std::string screenshot;
  std::string frames;
  std::vector<std::string> size;
  std::vector<std::string> taps;
  bool demo = false;
  bool printRecord = false;
  std::string exportRecord;
  std::string importRecord;
  std::string server;
};

// Which options were given, by name.
using Given = std::vector<std::pair<std::string, const CLI::Option*>>;

// The name must match the one noted in AddOptions, dashes included. An unknown name simply yields
// false, so a misspelt one would switch off its check without any message. The handles belong to
// the CLI::App, which must still exist here.
bool IsGiven(const Given& given, std::string_view name) {
  for (const auto& [option, cli] : given) {
    if (option == name) return cli->count() > 0;
  }
  return false;
}

double ReadReal(std::string_view option, const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and accepts neither leading blanks nor a plus sign. It stops at
  // the first character it cannot use, so "1.5x" leaves stop short of end and is refused, as is an
  // empty text.
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure == std::errc::result_out_of_range)
    throw Refusal(fmt::format("{} {}: the number is out of range", option, text));
  if (failure != std::errc() || stop != end) throw Refusal(fmt::format("{} {}: not a number", option, text));
  // from_chars accepts "inf" and "nan". A NaN would slip through the callers' range checks,
  // because value < 0 and value > 60 are both false for it.
  if (!std::isfinite(value)) throw Refusal(fmt::format("{} {}: not a finite number", option, text));
  return value;
}

long long ReadWhole(std::string_view option, const std::string& text, long long low, long long high) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  // Overflow is let through here when the whole text was digits, so that a number too long for
  // long long gets the message naming the allowed range. "1.5" stops at the point and is called
  // not a whole number.
  if ((failure != std::errc() && failure != std::errc::result_out_of_range) || stop != end) {
    throw Refusal(fmt::format("{} {}: not a whole number", option, text));
  }
  if (failure == std::errc::result_out_of_range || value < low || value > high) {
    throw Refusal(fmt::format("{} {}: must be a whole number from {} to {}", option, text, low, high));
  }
  return value;
}

// Splits the text at commas and reads the three fields; frames, width and height must already be
// final, since they set the limits.
ScriptedTap ReadTap(const std::string& text, int frames, int width, int height) {
  std::vector<std::string> fields;
  std::stringstream parts(text);
  for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
  // getline gives no last field after a closing comma, so it is added here. "5,10," then has three
  // fields and fails on its empty Y, and "1,2,3," counts as four.
  if (!text.empty() && text.back() == ',') fields.emplace_back();
  if (fields.size() != 3) {
    throw Refusal(fmt::format("--tap {}: wants FRAME,X,Y (three fields, not {})", text, fields.size()));
  }
  ScriptedTap tap;
  // Frames count from 0, so with the default of 120 the last one allowed is 119.
  tap.frame = static_cast<int>(ReadWhole("--tap FRAME", fields[0], 0, frames - 1));
  double x = ReadReal("--tap X", fields[1]);
  double y = ReadReal("--tap Y", fields[2]);
  // The far edges are excluded: in a picture 414 wide, x may be 413 but not 414.
  if (x < 0 || x >= width || y < 0 || y >= height) {
    throw Refusal(fmt::format("--tap {}: the point lies outside the {} x {} picture", text, width, height));
  }
  tap.x = static_cast<float>(x);
  tap.y = static_cast<float>(y);
  return tap;
}

// Fills line in the order below, not in the order typed, and throws at the first bad value. The
// line is then half filled, and the caller drops it.
void ReadValues(const Typed& typed, const Given& given, CommandLine& line) {
  if (IsGiven(given, "--data-dir")) {
    // An empty path in CommandLine means the option was not given, so an empty name must be
    // refused here instead of being passed on as silence. The same holds for the record files and
    // the screenshot.
    if (typed.dataDir.empty()) throw Refusal("--data-dir: wants the name of a folder");
    line.dataFolder = typed.dataDir;
  }
  line.headless = typed.headless;
  line.demo = typed.demo;
  line.printRecord = typed.printRecord;
  if (IsGiven(given, "--export-record")) {
    if (typed.exportRecord.empty()) throw Refusal("--export-record: wants the name of a file");
    line.exportRecord = typed.exportRecord;
  }
  if (IsGiven(given, "--import-record")) {
    if (typed.importRecord.empty()) throw Refusal("--import-record: wants the name of a file");
    line.importRecord = typed.importRecord;
  }
  if (IsGiven(given, "--server")) {
    // A result here is the reason for refusing the address; no result means it was accepted.
    if (auto why = device::Settings::CheckBaseUrl(typed.server)) {
      throw Refusal(fmt::format("--server {}: not a server base URL: {}", typed.server, *why));
    }
    line.serverUrl = typed.server;
  }
  if (IsGiven(given, "--autoplay")) {
    double seconds = ReadReal("--autoplay", typed.autoplay);
    // Zero is refused and the upper limit itself is allowed: 10,000,000 s at 60 frames per second
    // is 600,000,000 frames, which still fits an int.
    if (seconds <= 0 || seconds > CommandLine::MAX_AUTOPLAY_SECONDS) {
      throw Refusal(fmt::format("--autoplay {}: the game seconds must be more than 0 and at most {}", typed.autoplay,
                                CommandLine::MAX_AUTOPLAY_SECONDS));
    }
    line.autoplaySeconds = seconds;
  }
  if (IsGiven(given, "--taps-per-second")) {
    line.tapsPerSecond = ReadReal("--taps-per-second", typed.tapsPerSecond);
    // Zero is a valid rate: the autoplay then runs without tapping.
    if (line.tapsPerSecond < 0 || line.tapsPerSecond > CommandLine::MAX_TAPS_PER_SECOND) {
      throw Refusal(fmt::format("--taps-per-second {}: must be from 0 to {}", typed.tapsPerSecond,
                                CommandLine::MAX_TAPS_PER_SECOND));
    }
  }
  if (IsGiven(given, "--strategy")) {
    auto strategy = driftline::AutoplayStrategyFromName(typed.strategy);
    if (!strategy) {
      throw Refusal(
          fmt::format("--strategy {}: the autoplay plays \"spend\" (buys upgrades, the default) or "
                      "\"tap\" (only pulls the line)",
                      typed.strategy));
    }
    line.strategy = *strategy;
  }
  if (IsGiven(given, "--seed")) {
    // The upper limit keeps the cast to 32 bits from losing anything. Without the option the seed
    // stays unset, leaving the choice to the code that starts the run.
    line.seed = static_cast<std::uint32_t>(ReadWhole("--seed", typed.seed, 0, UINT32_MAX));
  }
  if (IsGiven(given, "--screenshot")) {
    if (typed.screenshot.empty()) throw Refusal("--screenshot: wants the name of a .png file");
    std::filesystem::path file(typed.screenshot);
    // Only these two spellings pass, so "a.Png" is refused. A file named just ".png" is refused
    // too, because std::filesystem sees no extension in it.
    if (file.extension() != ".png" && file.extension() != ".PNG") {
      throw Refusal(fmt::format("--screenshot {}: the picture is written as PNG; name it .png", typed.screenshot));
    }
    line.screenshot = file;
  }
  if (IsGiven(given, "--frames")) {
    line.frames = static_cast<int>(ReadWhole("--frames", typed.frames, 1, CommandLine::MAX_FRAMES));
  }
  if (IsGiven(given, "--size")) {
    // Both entries exist whenever the option was given, because AddOptions makes the parser demand
    // two values.
    line.width = static_cast<int>(
        ReadWhole("--size WIDTH", typed.size.at(0), CommandLine::MIN_SIDE, CommandLine::MAX_SIDE));
    line.height = static_cast<int>(
        ReadWhole("--size HEIGHT", typed.size.at(1), CommandLine::MIN_SIDE, CommandLine::MAX_SIDE));
  }
  // Read last, because the limits of a tap come from --frames and --size, wherever they stood on
  // the command line.
  for (const std::string& text : typed.taps) {
    line.taps.push_back(ReadTap(text, line.ScreenshotFrames(), line.width, line.height));
  }
}

// An option that only means something beside another is refused alone, never ignored.
void CheckCombinations(const Given& given, const CommandLine& line) {
  // Names the first conflicting option in the order of the list. A new option has to be added to
  // the lists below, or it would be accepted there and have no effect.
  auto refuseBeside = [&given](std::string_view option, std::initializer_list<std::string_view> others) {
    for (std::string_view other : others) {
      if (IsGiven(given, other)) throw Refusal(fmt::format("{} cannot be combined with {}", option, other));
    }
  };
  // Export and import change no more than the record, and only with the data folder.
  if (!line.exportRecord.empty()) refuseBeside("--export-record", {"--import-record"});
  for (std::string_view transfer : {"--export-record", "--import-record"}) {
    if (IsGiven(given, transfer)) {
      refuseBeside(transfer, {"--print-record", "--headless", "--autoplay", "--taps-per-second", "--strategy", "--seed",
                              "--screenshot", "--frames", "--size", "--tap", "--demo", "--server"});
    }
  }
  if (line.printRecord) {
    refuseBeside("--print-record", {"--headless", "--autoplay", "--taps-per-second", "--strategy", "--seed",
                                    "--screenshot", "--frames", "--size", "--tap", "--demo", "--server"});
  }
  if (line.demo) refuseBeside("--demo", {"--server"});
  if (line.autoplaySeconds) {
    if (!line.headless) throw Refusal("--autoplay needs --headless, as in: driftline --headless --autoplay 60");
    refuseBeside("--autoplay", {"--screenshot", "--demo", "--frames", "--size", "--tap"});
  }
  // Asks whether the option was typed, because line.strategy holds a default and cannot show it.
  // The tap rate below needs the same test.
  if (IsGiven(given, "--strategy") && !line.autoplaySeconds) {
    throw Refusal("--strategy needs --autoplay, as in: driftline --headless --autoplay 3600 --strategy spend");
  }
  if (IsGiven(given, "--taps-per-second") && !line.autoplaySeconds) {
    throw Refusal("--taps-per-second needs --autoplay, as in: driftline --headless --autoplay 60 --taps-per-second 8");
  }
  if (line.screenshot.empty()) {
    if (IsGiven(given, "--size")) throw Refusal("--size needs --screenshot");
    if (IsGiven(given, "--tap")) throw Refusal("--tap needs --screenshot");
    // --frames also sets the length of a plain headless run, so unlike --size and --tap it is
    // accepted without a screenshot.
    if (line.frames && !line.headless) {
      throw Refusal("--frames needs --screenshot or --headless (a window runs until it is closed)");
    }
  }
}

// The parser keeps references to the fields of typed and writes them during parse, so typed must
// outlive that call. The limits and defaults in the help texts are written out by hand; when a
// constant in CommandLine changes, its text here must follow.
void AddOptions(CLI::App& app, Typed& typed, Given& given) {
  // Each option is registered and noted under the same name in one statement, which keeps the
  // lookups of IsGiven in step with the parser.
  auto note = [&given](std::string name, const CLI::Option* option) { given.emplace_back(std::move(name), option); };
  note("--data-dir", app.add_option("--data-dir", typed.dataDir,
                                    "Folder for the player's data (default: "
                                    "$XDG_DATA_HOME/driftline, else ~/.local/share/driftline)")
                         ->type_name("DIR"));
  note("--headless", app.add_flag("--headless", typed.headless, "Run without a window"));
  note("--autoplay",
       app.add_option("--autoplay", typed.autoplay,
                      "Play SECONDS of game time (0 < SECONDS <= 10000000) at full speed, with --headless")
           ->type_name("SECONDS"));
  note("--taps-per-second", app.add_option("--taps-per-second", typed.tapsPerSecond,
                                           "Taps of the autoplay per game second, 0 to 60 (default 8)")
                                ->type_name("RATE"));
  note("--strategy", app.add_option("--strategy", typed.strategy,
                                    "How the autoplay plays: spend (buys upgrades, enters bosses, reborns; the "
                                    "default) or tap (only pulls the line)")
                         ->type_name("spend|tap"));
  note("--seed", app.add_option("--seed", typed.seed,
                                "Seed of the random generator, 0 to 4294967295 (default: 1 "
                                "for --autoplay, else drawn)")
                     ->type_name("N"));
  note("--screenshot",
       app.add_option("--screenshot", typed.screenshot, "Render off-screen and write the last frame to this .png file")
           ->type_name("FILE"));
  note("--frames", app.add_option("--frames", typed.frames,
                                  "Frames to run (1/60 s each) for --screenshot (120) or --headless (600)")
                       ->type_name("N"));
  note("--size", app.add_option("--size", typed.size,
                                "Width and height of the screenshot, 64 to 8192 pixels each "
                                "(default 414 896)")
                     ->expected(2)
                     ->type_name("PIXELS"));
  // Bound to a vector, so several taps can be given; each text is split and checked later by
  // ReadTap.
  note("--tap", app.add_option("--tap", typed.taps,
                               "FRAME,X,Y: tap at pixel (X, Y) from the top-left before that frame of --screenshot")
                    ->type_name("FRAME,X,Y"));
  note("--server", app.add_option("--server", typed.server,
                                  "Base URL of the game's server for this run, as http://127.0.0.1:9004 (default: "
                                  "the settings' server; none for a temporary player)")
                       ->type_name("URL"));
  note("--demo", app.add_flag("--demo", typed.demo, "Show the engine demo scene instead of the game"));
  note("--print-record", app.add_flag("--print-record", typed.printRecord,
                                      "Read the player's record as a start does (one that cannot be read is set "
                                      "aside), print its figures and exit"));
  note("--export-record",
       app.add_option("--export-record", typed.exportRecord, "Write the player's record to FILE, then exit")
           ->type_name("FILE"));
  note("--import-record", app.add_option("--import-record", typed.importRecord,
                                         "Make the record in FILE the player's (the current one is backed up "
                                         "first), then exit")
                              ->type_name("FILE"));
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{"Driftline, an idle fishing game"};
  app.set_version_flag("--version", std::string("driftline ") + DRIFTLINE_VERSION);
  Typed typed;
  Given given;
  AddOptions(app, typed, given);

  ParsedCommandLine parsed;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    int code = app.exit(e, out, err);
    parsed.output = out.str();
    parsed.error = code == 0 ? err.str() : "driftline: " + err.str();
    // The parser has a separate code for each kind of error; they are all folded into the one
    // usage code.
    parsed.exitCode = code == 0 ? 0 : USAGE_ERROR;
    return parsed;
  }
  try {
    CommandLine line;
    ReadValues(typed, given, line);
    CheckCombinations(given, line);
    // Reached only when nothing was refused. After a refusal options stays empty, which tells the
    // caller to print the text and exit.
    parsed.options = std::move(line);
  } catch (const Refusal& refusal) {
    parsed.error = fmt::format("driftline: {}\nRun with --help for more information.\n", refusal.what());
    parsed.exitCode = USAGE_ERROR;
  }
  return parsed;
}
