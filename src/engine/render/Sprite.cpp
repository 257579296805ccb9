/*
 * Converts between image pixels, world units and pivot fractions, and reads an image's size from
 * its file without decoding any pixels. ReadImageSize picks the PNG header reader or the SVG tag
 * reader by the first byte and hands over the stream rewound to its start. A file that cannot be
 * opened, a short PNG header or a size of zero gives nullopt, never a partial size.
 */
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace engine {

Sprite::Sprite(std::string spriteName, std::string assetPath, Vector2 imagePixels, float pixelsPerWorldUnit,
               Vector2 pivotFraction)
    : name(std::move(spriteName)),
      path(std::move(assetPath)),
      pixelSize(imagePixels),
      pixelsPerUnit(pixelsPerWorldUnit),
      pivot(pivotFraction) {}

Vector2 Sprite::worldSize() const {
  if (pixelsPerUnit <= 0) return {};
  return pixelSize / pixelsPerUnit;
}

Vector2 Sprite::PivotFromImagePixels(Vector2 imagePixels, Vector2 pointFromTopLeft) {
  if (imagePixels.x <= 0 || imagePixels.y <= 0) return {0.5f, 0.5f};
  // Image y runs down while the pivot's y runs up, hence the 1 minus: in a 200 x 100 image the
  // point (50, 25) becomes (0.25, 0.75).
  return {pointFromTopLeft.x / imagePixels.x, 1 - pointFromTopLeft.y / imagePixels.y};
}

namespace {

std::optional<Vector2> ReadPngSize(std::ifstream& in) {
  // Signature (8), IHDR length (4), "IHDR" (4), then big-endian width and height.
  std::array<unsigned char, 24> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  // A file shorter than 24 bytes ends here, so be32 reads only bytes that came from the file.
  if (in.gcount() != static_cast<std::streamsize>(header.size())) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(header.data()) + 12, 4) != "IHDR") return std::nullopt;
  auto be32 = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
  };
  std::uint32_t w = be32(16);
  std::uint32_t h = be32(20);
  if (w == 0 || h == 0) return std::nullopt;
  return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

// The number in name="123" or name="123px" inside the root element's tag.
std::optional<float> SvgAttribute(std::string_view tag, std::string_view attribute) {
  std::size_t at = 0;
  while ((at = tag.find(attribute, at)) != std::string_view::npos) {
    // Without a blank before it, the match is the tail of a longer name, such as the width in
    // stroke-width, and the search goes on past it.
    bool wordStart = at > 0 &&
                     (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
    std::size_t eq = at + attribute.size();
    if (wordStart && eq + 1 < tag.size() && tag[eq] == '=' && (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
      std::string value(tag.substr(eq + 2, tag.find(tag[eq + 1], eq + 2) - (eq + 2)));
      char* end = nullptr;
      float number = std::strtof(value.c_str(), &end);
      std::string_view rest(end);
      // A value such as 100% leaves "%" after the number and is turned down, since it gives no
      // pixel size.
      if (end != value.c_str() && (rest.empty() || rest == "px") && number > 0) return number;
      return std::nullopt;
    }
    at = eq;
  }
  return std::nullopt;
}

std::optional<Vector2> ReadSvgSize(std::ifstream& in) {
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::size_t open = text.find("<svg");
  if (open == std::string::npos) return std::nullopt;
  std::size_t close = text.find('>', open);
  if (close == std::string::npos) return std::nullopt;
  std::string_view tag(text.data() + open, close - open);
  auto w = SvgAttribute(tag, "width");
  auto h = SvgAttribute(tag, "height");
  if (!w || !h) return std::nullopt;
  return Vector2{*w, *h};
}

}  // namespace

std::optional<Vector2> Sprite::ReadImageSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  char first = 0;
  in.get(first);
  in.seekg(0);
  // The cast matters where char is signed: 0x89 would otherwise compare as a negative number and
  // no PNG would match.
  if (static_cast<unsigned char>(first) == 0x89) return ReadPngSize(in);
  return ReadSvgSize(in);
}

}  // namespace engine
