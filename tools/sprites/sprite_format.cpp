/*
 * Reads the sprite text formats and turns sprites into ARGB pixels. parseExpression reads colour
 * expressions (#hex, $name, darken(...), lighten(...)) over a Cursor and lets them nest; darken
 * and lighten go through HSL and change only lightness. parseNamedColours reads a file of named
 * colours, and parseSprite reads one sprite into a SpriteSource of palette and layers with their
 * line numbers. composeSprites then follows each sprite's base chain, merges the palettes and
 * paints the layers into a Sprite, throwing SpriteError, mostly with a file:line prefix.
 */
#include "tools/sprites/sprite_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

namespace trevalin::sprites {
namespace {

// ---- colours -----------------------------------------------------------------------------

struct Hsl {
  // Hue in degrees [0, 360); saturation, lightness and alpha in [0, 1].
  double h, s, l, a;
};

// RGB to HSL: for opaque red 0xFFFF0000, max 1 and min 0 give l 0.5, s 1 and h 0.
Hsl toHsl(Argb c) {
  const double a = ((c >> 24) & 0xFF) / 255.0;
  const double r = ((c >> 16) & 0xFF) / 255.0;
  const double g = ((c >> 8) & 0xFF) / 255.0;
  const double b = (c & 0xFF) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  const double d = mx - mn;
  // Grey has no hue or saturation; returning here also keeps the saturation formula from dividing
  // by zero at l = 0 or 1.
  if (d == 0) return {0, 0, l, a};
  const double s = d / (1 - std::abs(2 * l - 1));
  double h;
  if (mx == r) {
    h = std::fmod((g - b) / d, 6.0);
  } else if (mx == g) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h *= 60;
  // fmod keeps the sign of g - b, so a negative hue wraps into range.
  if (h < 0) h += 360;
  return {h, s, l, a};
}

Argb fromHsl(const Hsl& c) {
  // The inverse of toHsl: chroma comes from lightness and saturation, and the hue's 60-degree
  // sector picks which channels get chroma and x.
  const double chroma = (1 - std::abs(2 * c.l - 1)) * c.s;
  const double hp = c.h / 60;
  const double x = chroma * (1 - std::abs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hp < 1) {
    r = chroma, g = x;
  } else if (hp < 2) {
    r = x, g = chroma;
  } else if (hp < 3) {
    g = chroma, b = x;
  } else if (hp < 4) {
    g = x, b = chroma;
  } else if (hp < 5) {
    r = x, b = chroma;
  } else {
    r = chroma, b = x;
  }
  // m lifts all three channels to the lightness; each is clamped and rounded to a byte.
  const double m = c.l - chroma / 2;
  auto byte = [](double v) {
    return static_cast<Argb>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return byte(c.a) << 24 | byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

// A small cursor over one line of text, for colour expressions.
class Cursor {
 public:
  // Keeps only a view, so the text must outlive the cursor.
  explicit Cursor(std::string_view text) : text_(text) {}

  void skipSpaces() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool take(char c) {
    skipSpaces();
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // A possibly empty run of letters, digits and '_'; it skips no spaces, so '#' or '$' must be
  // followed directly by the word.
  std::string_view word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }
  // Digits and dots only, so no sign; a run like 1.2.3 fails the caller's full-length check.
  std::string_view number() {
    skipSpaces();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }
  std::string_view rest() const { return text_.substr(std::min(pos_, text_.size())); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Six digits get an opaque alpha, eight are read as alpha, red, green, blue: #336699 becomes
// 0xFF336699.
Argb parseHex(std::string_view digits) {
  if (digits.size() != 6 && digits.size() != 8) {
    throw SpriteError("un color hexadecimal tiene 6 u 8 cifras: #" + std::string(digits));
  }
  Argb value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    throw SpriteError("no es un color hexadecimal: #" + std::string(digits));
  }
  return digits.size() == 6 ? (0xFF000000u | value) : value;
}

// Recursive: darken and lighten take any expression as their colour, so lighten(darken($sky))
// works, with an optional amount after a comma; darken negates the amount.
Argb parseExpression(Cursor& in, const NamedColours& named) {
  in.skipSpaces();
  if (in.take('#')) return parseHex(in.word());
  if (in.take('$')) {
    const std::string name(in.word());
    const auto it = named.find(name);
    if (it == named.end()) throw SpriteError("no hay ningún color llamado $" + name);
    return it->second;
  }
  const std::string_view function = in.word();
  if (function != "darken" && function != "lighten") {
    throw SpriteError("se esperaba #hex, $nombre, darken(...) o lighten(...) y se encontró \"" +
                      std::string(function.empty() ? in.rest() : function) + "\"");
  }
  if (!in.take('(')) throw SpriteError(std::string(function) + " necesita '('");
  const Argb colour = parseExpression(in, named);
  double amount = kDefaultLightnessStep;
  if (in.take(',')) {
    const std::string_view digits = in.number();
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
      throw SpriteError("no es una cantidad: \"" + std::string(digits) + "\"");
    }
  }
  if (!in.take(')')) throw SpriteError(std::string(function) + " needs ')'");
  return shiftLightness(colour, function == "darken" ? -amount : amount);
}

// ---- lines -------------------------------------------------------------------------------

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Each newline ends a line and the text after the last one is a line too: "a\nb\n" gives a, b and
// an empty line; empty text gives one empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, (end == std::string_view::npos ? text.size() : end) - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string located(const std::string& fileName, std::size_t line, const std::string& message) {
  return fileName + ":" + std::to_string(line) + ": " + message;
}

// A palette character: visible, and neither the see-through '.' nor the comment mark '#'.
bool isPaletteChar(char c) {
  return std::isgraph(static_cast<unsigned char>(c)) && c != '.' && c != '#';
}

}  // namespace

// Moves HSL lightness by `amount`, clamped to [0, 1], keeping hue, saturation and alpha.
Argb shiftLightness(Argb colour, double amount) {
  Hsl hsl = toHsl(colour);
  hsl.l = std::clamp(hsl.l + amount, 0.0, 1.0);
  return fromHsl(hsl);
}

Argb toGrey(Argb colour) {
  const double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  // BT.601 luma weights: opaque red gives round(76.245) = 76, so 0xFFFF0000 becomes 0xFF4C4C4C;
  // alpha is kept.
  const auto y = static_cast<Argb>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
  return (colour & 0xFF000000u) | y << 16 | y << 8 | y;
}

Argb parseColour(std::string_view text, const NamedColours& named) {
  Cursor in(text);
  const Argb colour = parseExpression(in, named);
  in.skipSpaces();
  if (!in.atEnd()) throw SpriteError("texto de más después del color: \"" + std::string(in.rest()) + "\"");
  return colour;
}

NamedColours parseNamedColours(std::string_view text, const std::string& fileName) {
  NamedColours named;
  const auto lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    Cursor in(line);
    const std::string name(in.word());
    if (name.empty()) throw SpriteError(located(fileName, i + 1, "falta el nombre del color"));
    try {
      // `named` holds only the lines above, so a colour may use $names defined earlier in the
      // file, never later ones.
      const Argb colour = parseExpression(in, named);
      in.skipSpaces();
      if (!in.atEnd() && in.peek() != '#') throw SpriteError("una nota después de un color empieza con '#'");
      if (!named.emplace(name, colour).second) throw SpriteError("el color $" + name + " está definido dos veces");
    } catch (const SpriteError& e) {
      // Rethrown with the file and 1-based line number.
      throw SpriteError(located(fileName, i + 1, e.what()));
    }
  }
  return named;
}

SpriteSource parseSprite(std::string_view text, const std::string& name, const std::string& fileName,
                         const NamedColours& named) {
  SpriteSource source;
  source.name = name;
  source.fileName = fileName;
  enum class Section { none, palette, grid } section = Section::none;
  bool sawGrid = false;
  const auto lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    const std::string_view line = trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& message) { throw SpriteError(located(fileName, lineNo, message)); };

    // 'base' must come before any palette, grid or layer line; 'tone grey' may appear anywhere.
    if (line.rfind("base ", 0) == 0) {
      if (section != Section::none) fail("'base' va antes que todo lo demás");
      source.base = std::string(trim(line.substr(5)));
    } else if (line == "tone grey") {
      source.grey = true;
    } else if (line == "palette") {
      section = Section::palette;
    } else if (line == "grid" || line == "layer") {
      // A sprite with a base draws only layers; one without draws exactly one grid, before any
      // layer, so its first layer is its grid.
      if (line == "grid" && !source.base.empty()) fail("un sprite con base añade dibujos con 'layer'");
      if (line == "grid" && sawGrid) fail("un solo 'grid' por sprite; dibuja encima con 'layer'");
      if (line == "layer" && source.base.empty() && !sawGrid) fail("'layer' dibuja sobre un 'grid', que va antes");
      sawGrid = sawGrid || line == "grid";
      section = Section::grid;
      source.layers.emplace_back();
      source.layerLines.push_back(static_cast<int>(lineNo));
      source.rowLines.emplace_back();
    } else if (section == Section::palette) {
      // The key is the first character and the colour follows one whitespace character, as in "a
      // #FF0000"; a repeated key replaces the earlier colour.
      const char key = line.front();
      if (!isPaletteChar(key)) fail(std::string("'") + key + "' no puede nombrar un color ('.' y '#' están reservados)");
      if (line.size() < 2 || !std::isspace(static_cast<unsigned char>(line[1]))) {
        fail("una línea de la paleta es un carácter, un espacio y un color");
      }
      Cursor in(line.substr(2));
      try {
        source.palette[key] = parseExpression(in, named);
      } catch (const SpriteError& e) {
        fail(e.what());
      }
    } else if (section == Section::grid) {
      // Lines are trimmed, so only inner spaces are refused; a row starting with '#' was already
      // skipped as a comment.
      if (line.find_first_of(" \t") != std::string_view::npos) fail("una fila del dibujo no lleva espacios");
      source.layers.back().emplace_back(line);
      source.rowLines.back().push_back(static_cast<int>(lineNo));
    } else {
      fail("se esperaba 'base', 'tone grey', 'palette' o 'grid' y se encontró \"" + std::string(line) + "\"");
    }
  }
  if (source.base.empty() && !sawGrid) {
    throw SpriteError(fileName + ": un sprite sin base necesita un 'grid'");
  }
  return source;
}

std::map<std::string, Sprite> composeSprites(const std::map<std::string, SpriteSource>& sources) {
  std::map<std::string, Sprite> sprites;
  for (const auto& [name, leaf] : sources) {
    // The chain from the root (the file with the grid) down to this sprite.
    std::vector<const SpriteSource*> chain{&leaf};
    std::set<std::string> seen{name};
    while (!chain.back()->base.empty()) {
      const std::string& base = chain.back()->base;
      const auto it = sources.find(base);
      if (it == sources.end()) throw SpriteError(chain.back()->fileName + ": no hay ningún sprite llamado '" + base + "'");
      if (!seen.insert(base).second) throw SpriteError(leaf.fileName + ": sus bases forman un círculo");
      chain.push_back(&it->second);
    }
    // Root first, so later sprites' palettes and layers override the root's.
    std::reverse(chain.begin(), chain.end());

    std::map<char, Argb> palette;
    bool grey = false;
    for (const SpriteSource* s : chain) {
      // If the root maps 'a' to red and this sprite maps 'a' to blue, the root's grid cells 'a'
      // come out blue here. Grey holds if any sprite in the chain asks for it.
      for (const auto& [key, colour] : s->palette) palette[key] = colour;
      grey = grey || s->grey;
    }

    Sprite sprite;
    sprite.name = name;
    // The root has no base, so its first layer is its grid, and that grid sets the size every
    // other layer must match.
    const auto& firstGrid = chain.front()->layers.front();
    sprite.height = static_cast<int>(firstGrid.size());
    sprite.width = firstGrid.empty() ? 0 : static_cast<int>(firstGrid.front().size());
    if (sprite.width == 0) throw SpriteError(chain.front()->fileName + ": el dibujo está vacío");
    // Zero is fully transparent, which unpainted cells keep.
    sprite.pixels.assign(static_cast<std::size_t>(sprite.width * sprite.height), 0);

    for (const SpriteSource* s : chain) {
      for (std::size_t l = 0; l < s->layers.size(); ++l) {
        const auto& rows = s->layers[l];
        if (static_cast<int>(rows.size()) != sprite.height) {
          throw SpriteError(located(s->fileName, static_cast<std::size_t>(s->layerLines[l]),
                                    "este dibujo tiene " + std::to_string(rows.size()) + " filas y el dibujo base tiene " +
                                        std::to_string(sprite.height)));
        }
        for (int y = 0; y < sprite.height; ++y) {
          const std::string& row = rows[static_cast<std::size_t>(y)];
          const auto lineNo = static_cast<std::size_t>(s->rowLines[l][static_cast<std::size_t>(y)]);
          if (static_cast<int>(row.size()) != sprite.width) {
            throw SpriteError(located(s->fileName, lineNo,
                                      "esta fila tiene " + std::to_string(row.size()) + " celdas y el dibujo tiene " +
                                          std::to_string(sprite.width)));
          }
          for (int x = 0; x < sprite.width; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            // '.' leaves whatever an earlier layer painted.
            if (c == '.') continue;
            const auto it = palette.find(c);
            if (it == palette.end()) {
              throw SpriteError(located(s->fileName, lineNo, std::string("'") + c + "' no está en la paleta"));
            }
            // Later layers overwrite earlier ones cell by cell; grey is applied as each pixel is
            // written.
            sprite.pixels[static_cast<std::size_t>(y * sprite.width + x)] = grey ? toGrey(it->second) : it->second;
          }
        }
      }
    }
    sprites.emplace(name, std::move(sprite));
  }
  return sprites;
}

// The smallest whole factor that covers the sprite's fitted size at `pixelRatio`: 16 x 16 in a 40
// x 64 box at ratio 2 fits at 2.5 units per cell, 5 after the ratio, so 5. A box side of zero or
// less is ignored; with neither, the factor is 1.
int upscaleFor(int w, int h, double boxWidth, double boxHeight, double pixelRatio) {
  // Fitted into the box the picture shows at `fit` logical px per cell; it needs pixelRatio
  // image pixels for each of those.
  double fit = 0;
  if (boxWidth > 0 && boxHeight > 0) {
    fit = std::min(boxWidth / w, boxHeight / h);
  } else if (boxWidth > 0) {
    fit = boxWidth / w;
  } else if (boxHeight > 0) {
    fit = boxHeight / h;
  }
  // Guard the ceiling against a product like 6.000000001 from the box arithmetic.
  return std::max(1, static_cast<int>(std::ceil(fit * pixelRatio - 1e-9)));
}

}  // namespace trevalin::sprites
