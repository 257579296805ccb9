// svgpreview: rasterises SVG sprites through SDL_image (the same loader the game uses) and
// writes PNGs, either one per file or one contact sheet, so art can be checked by eye.
// A file that fails to load or renders fully transparent is reported and makes the exit
// status non-zero, so scripts can use this as a render check.
//
//   svgpreview [--out SHEET.png] [--each DIR] [--cell N] [--cols N] [--dark] FILE|DIR...

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Settings filled by ParseArgs. An empty sheetPath or eachDir means that output is not wanted. The
// order of files fixes the order of the cells on the sheet, and main keeps a list of file texts
// with matching indexes.
struct Options {
  std::string sheetPath;
  std::string eachDir;
  int cell = 160;
  int cols = 8;
  bool dark = false;
  std::vector<fs::path> files;
};

const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Height of the strip kept free under each picture square for its file name.
const int LABEL_HEIGHT = 16;

// Folders are searched recursively for .svg files; a path that is not a folder is taken as it is,
// whatever its extension, and a missing one shows up later as a load failure.
void CollectSvgs(const fs::path& path, std::vector<fs::path>& out) {
  if (fs::is_directory(path)) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file() && entry.path().extension() == ".svg") found.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting keeps the sheet layout repeatable. Only
    // this folder's finds are sorted, which leaves the arguments in the order given.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
  } else {
    out.push_back(path);
  }
}

// A whole number from least to most; anything else is refused with the reason.
bool ParseCount(const std::string& option, const std::string& text, int least, int most, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not part of the number, so the end check is
  // what refuses text such as 12px. On refusal out keeps its old value.
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    std::fprintf(stderr, "svgpreview: %s wants a whole number from %d to %d, not '%s'\n", option.c_str(), least, most,
                 text.c_str());
    return false;
  }
  out = value;
  return true;
}

// Returns false for bad input and for --help alike; main answers both with the usage text and
// status 2.
bool ParseArgs(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--out" || arg == "--each" || arg == "--cell" || arg == "--cols";
    // Checked before the branches below, so each of their ++i steps stays inside argv.
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "svgpreview: %s wants a value\n", arg.c_str());
      return false;
    }
    bool ok = true;
    if (arg == "--out") opt.sheetPath = argv[++i];
    else if (arg == "--each") opt.eachDir = argv[++i];
    else if (arg == "--cell") ok = ParseCount(arg, argv[++i], 16, 4096, opt.cell);
    else if (arg == "--cols") ok = ParseCount(arg, argv[++i], 1, 256, opt.cols);
    else if (arg == "--dark") opt.dark = true;
    else if (arg == "--help" || arg == "-h") return false;
    else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "svgpreview: no option %s\n", arg.c_str());
      return false;
    } else CollectSvgs(arg, opt.files);
    if (!ok) return false;
  }
  // At least one file and one kind of output are needed. A folder holding no SVGs therefore ends
  // in the usage text, and WriteSheet can rely on a count above zero.
  return !opt.files.empty() && (!opt.sheetPath.empty() || !opt.eachDir.empty());
}

// A file that cannot be opened yields an empty string, which main then reports as not loading.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads at the file's own size (width 0) or fitted into a square box, keeping the aspect.
SDL_Surface* LoadSvg(const std::string& text, int box) {
  // SDL reads straight from the string's memory without copying it, so text must outlive the
  // stream. The caller owns the returned surface and must free it.
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  // The 1 makes SDL_image close the stream, which is why a second one is opened for the sized
  // load.
  SDL_Surface* natural = IMG_Load_RW(rw, 1);
  if (natural == nullptr || box == 0) return natural;
  // The smaller ratio makes both sides fit: 200x100 in a box of 160 gives min(0.8, 1.6) = 0.8, so
  // 160x80. Small art is scaled up the same way.
  double scale = std::min(double(box) / natural->w, double(box) / natural->h);
  // Rounds to the nearest pixel but never to zero: a 1000x2 drawing in a box of 160 would
  // otherwise get height 0.
  int w = std::max(1, int(natural->w * scale + 0.5));
  int h = std::max(1, int(natural->h * scale + 0.5));
  SDL_FreeSurface(natural);
  rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h);
  // Unlike the first load, the sized one leaves the stream open.
  SDL_RWclose(rw);
  return sized;
}

// One pixel with non-zero alpha is enough. A surface that cannot be converted counts as showing
// nothing.
bool HasVisiblePixels(SDL_Surface* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) return false;
  bool visible = false;
  const auto* pixels = static_cast<const Uint8*>(rgba->pixels);
  for (int y = 0; y < rgba->h && !visible; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      // RGBA32 puts alpha in the fourth byte on every platform. Rows are stepped by pitch, since
      // they may be padded beyond four bytes per pixel.
      if (pixels[y * rgba->pitch + x * 4 + 3] != 0) {
        visible = true;
        break;
      }
    }
  }
  SDL_FreeSurface(rgba);
  return visible;
}

void FillChecker(SDL_Surface* sheet, SDL_Rect area, bool dark) {
  const int tile = 8;
  Uint32 a = dark ? SDL_MapRGB(sheet->format, 40, 44, 56) : SDL_MapRGB(sheet->format, 236, 236, 236);
  Uint32 b = dark ? SDL_MapRGB(sheet->format, 52, 56, 70) : SDL_MapRGB(sheet->format, 252, 252, 252);
  for (int y = 0; y < area.h; y += tile) {
    for (int x = 0; x < area.w; x += tile) {
      // Tiles at the right and bottom edges are cut to the area: a width of 100 takes twelve full
      // tiles and one of 4 pixels.
      SDL_Rect r{area.x + x, area.y + y, std::min(tile, area.w - x), std::min(tile, area.h - y)};
      SDL_FillRect(sheet, &r, ((x / tile + y / tile) % 2) ? a : b);
    }
  }
}

// Draws the name just below cell, which is the picture square without the label strip. Without a
// font the sheet simply has no names.
void DrawLabel(SDL_Surface* sheet, TTF_Font* font, const std::string& text, SDL_Rect cell, bool dark) {
  if (font == nullptr) return;
  SDL_Color colour = dark ? SDL_Color{230, 230, 230, 255} : SDL_Color{40, 40, 40, 255};
  SDL_Surface* label = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
  if (label == nullptr) return;
  // A name wider than the cell loses its right end, so it cannot run into the neighbour. A
  // narrower one is centred: 100 pixels in a cell of 160 starts 30 in.
  SDL_Rect src{0, 0, std::min(label->w, cell.w), label->h};
  SDL_Rect dst{cell.x + (cell.w - src.w) / 2, cell.y + cell.h, src.w, src.h};
  SDL_BlitSurface(label, &src, sheet, &dst);
  SDL_FreeSurface(label);
}

// Saves each file at its natural size and returns how many saves failed. Files that do not load
// are skipped uncounted, because main has already reported and counted them.
int WriteEach(const Options& opt, const std::vector<std::string>& texts) {
  int failures = 0;
  fs::create_directories(opt.eachDir);
  for (size_t i = 0; i < opt.files.size(); ++i) {
    SDL_Surface* surface = LoadSvg(texts[i], 0);
    if (surface == nullptr) continue;  // reported by the sheet pass or below
    fs::path out = fs::path(opt.eachDir) / (opt.files[i].stem().string() + ".png");
    if (IMG_SavePNG(surface, out.string().c_str()) != 0) {
      std::fprintf(stderr, "svgpreview: cannot write %s: %s\n", out.c_str(), IMG_GetError());
      ++failures;
    }
    SDL_FreeSurface(surface);
  }
  return failures;
}

int WriteSheet(const Options& opt, const std::vector<std::string>& texts) {
  int count = static_cast<int>(opt.files.size());
  // Fewer files than columns narrow the sheet instead of leaving blank columns.
  int cols = std::min(opt.cols, count);
  // Division rounded up: 10 files in 8 columns give 17 / 8 = 2 rows.
  int rows = (count + cols - 1) / cols;
  int pad = 6;
  int cellW = opt.cell + 2 * pad;
  int cellH = opt.cell + 2 * pad + LABEL_HEIGHT;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cellW, rows * cellH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(sheet, nullptr,
               opt.dark ? SDL_MapRGB(sheet->format, 24, 26, 34) : SDL_MapRGB(sheet->format, 255, 255, 255));
  // If the font library or the font file is not available, font stays null and the sheet is still
  // made.
  TTF_Font* font = TTF_Init() == 0 ? TTF_OpenFont(FONT_PATH, 11) : nullptr;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    // With the default cell of 160 a slot is 172 by 188, so file 9 in 8 columns (column 1, row 1)
    // has its square at 178, 194.
    SDL_Rect cell{(i % cols) * cellW + pad, (i / cols) * cellH + pad, opt.cell, opt.cell};
    FillChecker(sheet, cell, opt.dark);
    // Background and name come before the load, so a file that fails keeps a labelled empty cell
    // and the others do not shift.
    DrawLabel(sheet, font, opt.files[i].stem().string(), cell, opt.dark);
    SDL_Surface* art = LoadSvg(texts[i], opt.cell);
    if (art == nullptr) continue;
    // Blending lets the checker show through transparent parts of the art.
    SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{cell.x + (cell.w - art->w) / 2, cell.y + (cell.h - art->h) / 2, art->w, art->h};
    SDL_BlitSurface(art, nullptr, sheet, &dst);
    SDL_FreeSurface(art);
  }
  if (IMG_SavePNG(sheet, opt.sheetPath.c_str()) != 0) {
    std::fprintf(stderr, "svgpreview: cannot write %s: %s\n", opt.sheetPath.c_str(), IMG_GetError());
    ++failures;
  }
  // The font has to be closed before TTF_Quit shuts its library down.
  if (font != nullptr) TTF_CloseFont(font);
  if (TTF_WasInit()) TTF_Quit();
  SDL_FreeSurface(sheet);
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: svgpreview [--out SHEET.png] [--each DIR] [--cell N] [--cols N] [--dark] FILE|DIR...\n");
    return 2;
  }
  std::vector<std::string> texts;
  int failures = 0;
  for (const auto& file : opt.files) {
    // Stored even when the load below fails, because WriteEach and WriteSheet look up texts by the
    // file's index.
    texts.push_back(ReadFile(file));
    SDL_Surface* surface = LoadSvg(texts.back(), 0);
    if (surface == nullptr) {
      std::fprintf(stderr, "svgpreview: %s does not load: %s\n", file.c_str(), IMG_GetError());
      ++failures;
      continue;
    }
    // Counted as a problem, yet the file still goes through to the outputs.
    if (!HasVisiblePixels(surface)) {
      std::fprintf(stderr, "svgpreview: %s renders nothing visible\n", file.c_str());
      ++failures;
    }
    SDL_FreeSurface(surface);
  }
  if (!opt.eachDir.empty()) failures += WriteEach(opt, texts);
  if (!opt.sheetPath.empty()) failures += WriteSheet(opt, texts);
  std::printf("svgpreview: %zu files, %d problems\n", opt.files.size(), failures);
  // Status 1 covers load, visibility and save problems; 2 is kept for bad arguments.
  return failures == 0 ? 0 : 1;
}
