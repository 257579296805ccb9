// synth: writes the game's sounds as 16-bit PCM mono WAV files at 44.1 kHz.
//
//   synth [--out DIR] [NAME...]     (default DIR assets/sounds, default every sound)
//
// Prints each sound's length, peak and RMS so a change that clips or goes quiet shows.

#include "SoundBank.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  using namespace driftline::synth;
  std::filesystem::path outDir = "assets/sounds";
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) outDir = argv[++i];
    else wanted.emplace_back(argv[i]);
  }
  for (const std::string& name : wanted) {
    bool known = false;
    for (const SoundRecipe& r : GameSounds()) known = known || name == r.name;
    if (!known) {
      std::fprintf(stderr, "synth: no sound named '%s'\n", name.c_str());
      return 2;
    }
  }
  std::filesystem::create_directories(outDir);
  for (const SoundRecipe& recipe : GameSounds()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), recipe.name) == wanted.end()) continue;
    Buffer buf = recipe.make();
    auto path = outDir / (std::string(recipe.name) + ".wav");
    std::ofstream out(path, std::ios::binary);
    out << WavBytes(buf);
    if (!out) {
      std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-13s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS%s\n", recipe.name, double(buf.size()) / SAMPLE_RATE,
                20 * std::log10(Peak(buf)), 20 * std::log10(Rms(buf)), recipe.loops ? "  (loops)" : "");
  }
  return 0;
}
