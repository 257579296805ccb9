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
  static constexpr int SIZE = 256;
  static constexpr std::array<std::string_view, 7> DRAW_ORDER = {"tail", "body", "ear_l", "ear_r",
                                                                 "hair", "eyes", "bow"};

  // The label of a part left bare (no bow, no hair): it has no picture.
  static constexpr std::string_view NOTHING = "Empty";

  // A complete SVG document of one part; an empty string for NOTHING and for a part or label
  // the painter does not know.
  static std::string PartSvg(std::string_view part, std::string_view label);

  // The whole animal in one picture, labels in DRAW_ORDER; `silhouette` paints it in one
  // muted tone without a face, for a kind not yet bought.
  static std::string PortraitSvg(const std::array<std::string_view, 7>& labelsInDrawOrder, bool silhouette);
};

}  // namespace driftline
