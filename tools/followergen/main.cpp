// followergen: writes the follower sprites from the parametric painter (scenery/FollowerArt):
// for every kind its standing look, its cheering pose and its not-yet-bought silhouette.
//
//   followergen [--out DIR] [--seed N]     (default DIR assets/sprites/followers, seed 1)

#include "scenery/FollowerArt.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  using namespace driftline;
  std::filesystem::path outDir = "assets/sprites/followers";
  uint32_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      outDir = argv[++i];
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: followergen [--out DIR] [--seed N]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(outDir);
  int written = 0;
  for (int k = 0; k < FollowerArt::KINDS; ++k) {
    FollowerArtParams look = FollowerArt::ParamsFor(FollowerKind(k), seed);
    FollowerArtParams cheer = look;
    cheer.cheering = true;
    FollowerArtParams locked = look;
    locked.silhouette = true;
    locked.bow = false;
    std::string name = FollowerArt::Name(FollowerKind(k));
    for (const auto& [suffix, params] :
         {std::pair{"", look}, std::pair{"_cheer", cheer}, std::pair{"_locked", locked}}) {
      auto path = outDir / (name + suffix + ".svg");
      std::ofstream out(path, std::ios::binary);
      out << FollowerArt::Svg(params);
      if (!out) {
        std::fprintf(stderr, "followergen: cannot write %s\n", path.c_str());
        return 1;
      }
      ++written;
    }
  }
  std::printf("followergen: wrote %d sprites to %s\n", written, outDir.c_str());
  return 0;
}
