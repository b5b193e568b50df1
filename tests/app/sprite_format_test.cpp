// The text sprite format: colours, bases and layers, the faults it reports with their place,
// and the upscale that the build picks for a picture's largest box.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>

#include "tools/sprites/sprite_format.h"
#include "tools/sprites/sprite_render.h"

namespace trevalin::sprites {
namespace {

// The names behind $rojo and $gris in the colour tests below; any other $name is unknown to the
// parser.
const NamedColours kNamed = {{"rojo", 0xFFFF0000}, {"gris", 0xFF808080}};

TEST(SpriteColours, ReadHexNamesAndLightnessSteps) {
  const struct { const char* text; Argb colour; } cases[] = {
      {"#FF0000", 0xFFFF0000},
      {"#80FF0000", 0x80FF0000},
      {"$rojo", 0xFFFF0000},
      {"darken($rojo, 0.25)", 0xFF800000},   // HSL lightness 0.5 -> 0.25
      {"darken(#808080, 0.9)", 0xFF000000},  // clamped at black
      {"lighten(#000000, 1)", 0xFFFFFFFF},
      {"lighten( darken(#FFFFFF, 0.5) , 0.5 )", 0xFFFFFFFF},
      {"darken(#80FF0000, 0.25)", 0x80800000},  // alpha is kept
  };
  // Colours come back as 32-bit ARGB with alpha in the top byte, so a plain "#RRGGBB" gets 0xFF
  // there.
  for (const auto& c : cases) EXPECT_EQ(parseColour(c.text, kNamed), c.colour) << c.text;
  // With no amount, darken uses kDefaultLightnessStep. The expected value is built from that
  // constant, so the test follows any change to it.
  EXPECT_EQ(parseColour("darken($gris)", kNamed), shiftLightness(0xFF808080, -kDefaultLightnessStep));
}

TEST(SpriteColours, RefuseWhatIsNotAColour) {
  for (const char* text : {"#12345", "#GG0000", "$nada", "blur(#000000)", "darken(#000000", "darken(#000000, x)",
                           "#000000 #FFFFFF", ""}) {
    // Each text must throw SpriteError: five hex digits, non-hex digits, an unknown name, an
    // unknown function, an unclosed call, a non-numeric amount, two colours in one text, and the
    // empty text.
    EXPECT_THROW(parseColour(text, kNamed), SpriteError) << text;
  }
}

TEST(SpriteColours, NamedColoursBuildOnEarlierNamesAndReportTheirLine) {
  // '#' starts a note only after a colour, so "#306998" is read as a colour. shade names base from
  // an earlier line, and its default step must equal 0.18 here.
  const NamedColours named = parseNamedColours("# notes\nbase #306998  # a note\nshade darken($base)\n", "p.txt");
  EXPECT_EQ(named.at("shade"), shiftLightness(0xFF306998, -0.18));
  try {
    parseNamedColours("a #000000\n\nb $c\n", "p.txt");
    FAIL() << "no error";
  } catch (const SpriteError& e) {
    EXPECT_EQ(std::string(e.what()), "p.txt:3: no hay ningún color llamado $c");
  }
  // Defining the same name twice is refused.
  EXPECT_THROW(parseNamedColours("a #000000\na #FFFFFF\n", "p.txt"), SpriteError);
}

// Parses each text as the sprite named by its key, using key + ".sprite" as the file name in
// messages. It then composes them all at once, so a base may live in any other entry of the map.
std::map<std::string, Sprite> compose(const std::map<std::string, std::string>& files) {
  std::map<std::string, SpriteSource> sources;
  for (const auto& [name, text] : files) sources.emplace(name, parseSprite(text, name, name + ".sprite", kNamed));
  return composeSprites(sources);
}

TEST(SpriteFiles, AVariantChangesColoursAndDrawsItsLayersOverItsBase) {
  // blue takes base as its base, recolours 'a' and adds a 'c' layer. grey's base is blue, so grey
  // exercises a chain of two bases plus the grey tone.
  const auto sprites = compose({
      {"base", "# a 3x2 picture\npalette\n  a $rojo\n  b #00FF00\ngrid\n  ab.\n  .ba\n"},
      {"blue", "base base\npalette\n  a #0000FF\n  c #FFFFFF\nlayer\n  ..c\n  ...\n"},
      {"grey", "base blue\ntone grey\n"},
  });
  const Sprite& base = sprites.at("base");
  ASSERT_EQ(base.width, 3);
  ASSERT_EQ(base.height, 2);
  EXPECT_EQ(base.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(base.at(2, 0), 0u);  // '.' is see-through
  const Sprite& blue = sprites.at("blue");
  EXPECT_EQ(blue.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(blue.at(1, 0), 0xFF00FF00u);
  EXPECT_EQ(blue.at(2, 0), 0xFFFFFFFFu);  // the layer's cell
  EXPECT_EQ(blue.at(2, 1), 0xFF0000FFu);  // the layer's '.' leaves the base
  // Cell (1,0) is 'b', pure green in base. Equal red, green and blue channels show that the tone
  // turned it grey.
  const Argb grey = sprites.at("grey").at(1, 0);
  EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
  EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
  EXPECT_EQ(sprites.at("grey").at(2, 0), 0xFFFFFFFFu);  // layers of the base chain are kept
}

TEST(SpriteFiles, ReportFaultsWithTheirFileAndLine) {
  const struct { std::map<std::string, std::string> files; const char* message; } cases[] = {
      {{{"s", "palette\n  a #000000\ngrid\n  aa\n# a note between rows\n  a\n"}},
       "s.sprite:6: esta fila tiene 1 celdas y el dibujo tiene 2"},
      {{{"s", "palette\n  a #000000\ngrid\n  ab\n"}}, "s.sprite:4: 'b' no está en la paleta"},
      {{{"s", "palette\n  . #000000\ngrid\n  ..\n"}}, "s.sprite:2: '.' no puede nombrar un color ('.' y '#' están reservados)"},
      {{{"s", "palette\n  a #000000\ngrid\n  a a\n"}}, "s.sprite:4: una fila del dibujo no lleva espacios"},
      {{{"s", "base t\ngrid\n  a\n"}}, "s.sprite:2: un sprite con base añade dibujos con 'layer'"},
      {{{"s", "base t\n"}}, "s.sprite: no hay ningún sprite llamado 't'"},
      {{{"s", "base t\n"}, {"t", "base s\n"}}, "s.sprite: sus bases forman un círculo"},
      {{{"s", "palette\n  a #000000\n"}}, "s.sprite: un sprite sin base necesita un 'grid'"},
      {{{"s", "palette\n  a #000000\ngrid\n  a\n"}, {"v", "base s\nlayer\n  a\n  a\n"}},
       "v.sprite:2: este dibujo tiene 2 filas y el dibujo base tiene 1"},
      {{{"s", "size 3\n"}}, "s.sprite:1: se esperaba 'base', 'tone grey', 'palette' o 'grid' y se encontró \"size 3\""},
  };
  for (const auto& c : cases) {
    try {
      compose(c.files);
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const SpriteError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Every case matches the smallest ratio of box size times 2 over cell count, rounded up, with a
// floor of 1. A chest gives 82.8·2/20 = 8.28 across and 82.8·2/18 = 9.2 down, hence 9. A 64-pixel
// box over 16 cells is exactly 8, so nothing is rounded up.
TEST(SpriteUpscale, GivesTwoImagePixelsPerLogicalPixelAtTheLargestBox) {
  const struct { int w, h; double boxW, boxH; int scale; } cases[] = {
      {16, 16, 28, 28, 4},          // a canvas shape
      {16, 16, 14, 14, 2},          // the stamp
      {20, 18, 82.8, 82.8, 9},      // a chest: the width decides
      {12, 16, 68.32, 0, 12},       // the pointing hand, sized by width
      {90, 43, 561.6, 268.3, 13},   // the splash title
      {16, 16, 4, 4, 1},            // never below one pixel per cell
      {16, 16, 64, 64, 8},          // exactly 8, not 9
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upscaleFor(c.w, c.h, c.boxW, c.boxH, 2.0), c.scale) << c.w << "x" << c.h << " in " << c.boxW;
  }
}

TEST(SpriteRender, UpscalesByNearestNeighbourOnATransparentBackground) {
  // A 2×1 sprite, red then clear, scaled by 3: each cell becomes a 3×3 block, so x 0–2 is red and
  // x 3–5 has zero alpha on every row.
  Sprite sprite{"s", 2, 1, {0xFFFF0000, 0}};
  const QImage image = renderSprite(sprite, 3);
  ASSERT_EQ(image.size(), QSize(6, 3));
  EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(image.pixel(3, 0)), 0);
  EXPECT_EQ(qAlpha(image.pixel(5, 2)), 0);
}

}  // namespace
}  // namespace trevalin::sprites
