// The text form of the game's pixel art, and how it becomes pixels.
//
// A sprite file holds a palette (one character per colour) and one or more grids of those
// characters; '.' is always see-through, and later grids ("layer") draw over earlier ones. A
// file may start from another sprite ("base NAME") and change only some palette entries or add
// layers, which is how colour variants stay one short, readable file each. Colours may be
// written as hex, as a name from the shared palette file ($name), or derived with
// darken(...)/lighten(...), which move the HSL lightness as the game's own darkenColor does.
//
// Everything here is plain C++ so it can be tested without images; errors are SpriteError
// with the file and line (or sprite, layer and row) in the message.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trevalin::sprites {

using Argb = std::uint32_t;  // 0xAARRGGBB; 0 is fully transparent

struct SpriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The shared colours, by name without the '$'.
using NamedColours = std::map<std::string, Argb>;

// The lightness change of darken()/lighten() when no amount is given.
inline constexpr double kDefaultLightnessStep = 0.18;

// "#RRGGBB", "#AARRGGBB", "$name", "darken(<colour>[, amount])", "lighten(<colour>[, amount])".
Argb parseColour(std::string_view text, const NamedColours& named);

// HSL lightness moved by `amount` (negative darkens), clamped to 0..1; hue, saturation and
// alpha are kept.
Argb shiftLightness(Argb colour, double amount);

// The colour's luminance as a grey of the same alpha.
Argb toGrey(Argb colour);

// Lines "name colour [# note]"; a colour may use names defined on earlier lines.
NamedColours parseNamedColours(std::string_view text, const std::string& fileName);

// One sprite file as written, before its base is applied.
struct SpriteSource {
  std::string name;
  std::string base;                              // empty: the file stands alone
  bool grey = false;                             // "tone grey": every colour turned to grey
  std::map<char, Argb> palette;                  // overrides the base's entries
  std::vector<std::vector<std::string>> layers;  // rows of each grid, drawn in order
  std::vector<int> layerLines;                   // line of each layer's keyword, for messages
  std::vector<std::vector<int>> rowLines;        // line of every row, for messages
  std::string fileName;
};

SpriteSource parseSprite(std::string_view text, const std::string& name, const std::string& fileName,
                         const NamedColours& named);

// A finished picture at one pixel per grid cell.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<Argb> pixels;  // row by row from the top left

  Argb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Applies every base chain and draws the layers of every source. Fails on a missing or
// circular base, grids of different sizes, ragged rows and characters without a colour.
std::map<std::string, Sprite> composeSprites(const std::map<std::string, SpriteSource>& sources);

// The smallest whole upscale at which a picture of w x h cells, fitted into a box of
// boxWidth x boxHeight logical px (0: that side is free), has at least `pixelRatio` image
// pixels per logical pixel.
int upscaleFor(int w, int h, double boxWidth, double boxHeight, double pixelRatio);

}  // namespace trevalin::sprites
