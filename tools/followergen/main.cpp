// followergen: writes the follower sprites from the parametric painter (scenery/FollowerPartArt):
// the skin parts, one SVG per part and label under parts/<part>/, and each kind's portrait
// and its not-yet-bought silhouette under the file names the catalogue gives.
//
//   followergen [--out DIR] [--catalogue FILE]
//   (defaults assets/sprites/followers and assets/content/followers.json)

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "companions/FollowerSkinModel.h"
#include "scenery/FollowerPartArt.h"

namespace {

using namespace driftline;

// Creates the parent folders first, because opening an output stream does not make them. The
// stream is tested once, after the text goes in: a failed open leaves it in a failed state, so
// that test covers the open as well.
bool Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) std::fprintf(stderr, "followergen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Returns the number of files written, or -1 at the first label that cannot be painted or saved.
// Files written before that stay on disk.
int WriteParts(const std::filesystem::path& outDir) {
  int written = 0;
  for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
    size_t count = 0;
    // Labels hands back the array and sets count to its length, which bounds the loop below.
    const std::string_view* labels = FollowerSkinModel::Labels(part, count);
    for (size_t i = 0; i < count; ++i) {
      if (labels[i] == FollowerPartArt::NOTHING) continue;  // the game shows no sprite for it
      std::string svg = FollowerPartArt::PartSvg(FOLLOWER_SKIN_PARTS[part], labels[i]);
      // An empty painting counts as an error, so a label without art stops the run instead of
      // leaving an empty file.
      if (svg.empty()) {
        std::fprintf(stderr, "followergen: no painting for %s/%s\n", std::string(FOLLOWER_SKIN_PARTS[part]).c_str(),
                     std::string(labels[i]).c_str());
        return -1;
      }
      auto path = outDir / "parts" / std::string(FOLLOWER_SKIN_PARTS[part]) / (std::string(labels[i]) + ".svg");
      if (!Write(path, svg)) return -1;
      ++written;
    }
  }
  return written;
}

// Portraits under the catalogue's own file names (relative to assets/sprites, whose
// "followers/" prefix is the output folder).
int WritePortraits(const std::filesystem::path& outDir, const std::filesystem::path& catalogue) {
  std::ifstream in(catalogue, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, bad JSON comes back as a discarded value. A catalogue that cannot be
  // opened gives empty text and so ends in the same message.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.contains("followers") || !root["followers"].is_array()) {
    std::fprintf(stderr, "followergen: %s is not a follower catalogue\n", catalogue.c_str());
    return -1;
  }
  int written = 0;
  for (const auto& kind : root["followers"]) {
    std::array<std::string, 7> labels;
    for (size_t i = 0; i < FollowerPartArt::DRAW_ORDER.size(); ++i) {
      // Reads /skin/<part> in DRAW_ORDER's order, and a missing part becomes an empty label. The
      // arrays hold seven entries, so DRAW_ORDER must not grow past that without them.
      labels[i] = kind.value("/skin"_json_pointer / std::string(FollowerPartArt::DRAW_ORDER[i]), std::string());
    }
    // The views point into labels, which must stay unchanged until both pictures are painted.
    std::array<std::string_view, 7> views;
    for (size_t i = 0; i < labels.size(); ++i) views[i] = labels[i];
    for (auto [key, silhouette] : {std::pair{"sprite", false}, std::pair{"inactive_sprite", true}}) {
      std::string file = kind.value(key, std::string());
      std::string svg = FollowerPartArt::PortraitSvg(views, silhouette);
      // The prefix must stand at position 0, so a missing or empty file name is refused here too.
      if (file.rfind("followers/", 0) != 0 || svg.empty()) {
        std::fprintf(stderr, "followergen: cannot paint catalogue entry %s\n", kind.dump().c_str());
        return -1;
      }
      // Drops the prefix, so followers/a.svg lands at a.svg inside the output folder.
      if (!Write(outDir / file.substr(std::strlen("followers/")), svg)) return -1;
      ++written;
    }
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = "assets/sprites/followers";
  std::filesystem::path catalogue = "assets/content/followers.json";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc) {
      catalogue = argv[++i];
    } else {
      // An option given last without its value also ends up here.
      std::fprintf(stderr, "usage: followergen [--out DIR] [--catalogue FILE]\n");
      return 2;
    }
  }
  int parts = WriteParts(outDir);
  // Runs even when the parts failed, so one run can report problems from both steps.
  int pictures = WritePortraits(outDir, catalogue);
  if (parts < 0 || pictures < 0) return 1;
  std::printf("followergen: wrote %d parts and %d pictures to %s\n", parts, pictures, outDir.c_str());
  return 0;
}
