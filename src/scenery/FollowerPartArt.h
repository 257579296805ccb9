#pragma once
#include <array>
#include <string>
#include <string_view>

namespace driftline {

// The paper-doll painter of the followers: one SVG per body part and label, all on the same
// SIZE x SIZE frame, so the parts stacked on one spot make the animal (tail behind the body,
// then the ears, the hair, the face and the bow). Parts are named as the skin map names them
// ("body", "ear_r", "ear_l", "tail", "bow", "eyes", "hair"); labels as its lists do.
class FollowerPartArt {
 public:
  // Where a part's picture lies in the SIZE x SIZE frame (pixels from its top-left): each
  // part's file holds this crop alone, so a drawn actor blends no empty frame around it.
  struct Crop {
    int x = 0;
    int y = 0;
    int width = SIZE_OF_FRAME;
    int height = SIZE_OF_FRAME;
  };
  static constexpr int SIZE_OF_FRAME = 256;
  static constexpr int SIZE = SIZE_OF_FRAME;
  static constexpr std::array<std::string_view, 7> DRAW_ORDER = {"tail", "body", "ear_l", "ear_r",
                                                                 "hair", "eyes", "bow"};

  // The label of a part left bare (no bow, no hair): it has no picture.
  static constexpr std::string_view NOTHING = "Empty";

  // A complete SVG document of one part; an empty string for NOTHING and for a part or label
  // the painter does not know.
  static std::string PartSvg(std::string_view part, std::string_view label);

  // The crop of a part; the whole frame for one the painter does not know.
  static Crop CropOf(std::string_view part);

  // The whole animal in one picture, labels in DRAW_ORDER; `silhouette` paints it in one
  // muted tone without a face, for a kind not yet bought.
  static std::string PortraitSvg(const std::array<std::string_view, 7>& labelsInDrawOrder, bool silhouette);
};

}  // namespace driftline
