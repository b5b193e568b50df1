/*
 * Draws composed sprites into QImages. renderSprite copies cells straight into an ARGB image at a
 * whole scale. contactSheet lays every sprite out on a white sheet: each one sits over a
 * checkerboard, is blended at the largest whole scale its box allows, and gets its name and size
 * written in a built-in block font. The drawing helpers share the layout constants below, so
 * changing a cell or box size moves the labels and rows with it. savePngAtomically writes either
 * image through QSaveFile.
 */
#include "tools/sprites/sprite_render.h"

#include <QBuffer>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cctype>

namespace trevalin::sprites {
namespace {

// 3 x 5 glyphs, five rows of three cells each ('#' set), for the contact sheet's labels.
struct Glyph {
  // The character this glyph draws. Lookups upper-case their input first, so lower-case letters
  // use these same entries.
  char c;
  // Five rows from top to bottom, each three characters wide, where '#' marks a filled cell.
  std::array<const char*, 5> rows;
};
// Characters missing from this table, such as a space, draw nothing but still move the pen
// forward.
constexpr Glyph kFont[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'_', {"...", "...", "...", "...", "###"}}, {'.', {"...", "...", "...", "...", ".#."}},
};

constexpr int kFontScale = 2;                    // image pixels per font cell
// Each character takes 8 image pixels: 3 cells of 2 pixels, plus a 2-pixel gap.
constexpr int kCharAdvance = 4 * kFontScale;     // 3 cells and a gap
constexpr int kCellWidth = 232;                  // one picture and its label
constexpr int kPictureBox = 128;                 // the picture is shown inside this square
// Each line is 7 font cells tall (5 for the glyph, 2 for the gap) at scale 2, so two lines take 28
// pixels.
constexpr int kLabelHeight = 2 * 7 * kFontScale;  // two label lines
// 168 pixels in all: the picture box, a 12-pixel gap and the two label lines.
constexpr int kCellHeight = kPictureBox + 12 + kLabelHeight;
constexpr int kColumns = 8;
constexpr QRgb kInk = 0xFF2B2B2B;
constexpr QRgb kFaint = 0xFF777777;

// Searches kFont in order and returns null for characters that have no glyph. The cast to unsigned
// char keeps std::toupper defined for bytes above 127.
const Glyph* glyphFor(char c) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kFont) {
    if (g.c == up) return &g;
  }
  return nullptr;
}

// Moves x forward by kCharAdvance for every character. Pixels outside the image are skipped, so
// text near an edge is clipped instead of being written out of range.
void drawText(QImage& image, int x, int y, const std::string& text, QRgb colour) {
  for (const char c : text) {
    if (const Glyph* g = glyphFor(c)) {
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          if (g->rows[static_cast<std::size_t>(row)][col] != '#') continue;
          for (int dy = 0; dy < kFontScale; ++dy) {
            for (int dx = 0; dx < kFontScale; ++dx) {
              const int px = x + col * kFontScale + dx, py = y + row * kFontScale + dy;
              if (image.rect().contains(px, py)) image.setPixel(px, py, colour);
            }
          }
        }
      }
    }
    x += kCharAdvance;
  }
}

// A light checkerboard, so that transparent cells read as transparent.
void drawChecker(QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Squares are 8 pixels wide, counted from the area's corner. For example, offsets (9, 3)
      // give square indices 1 and 0; their sum is odd, so that pixel gets the darker shade.
      const bool dark = (((x - area.left()) / 8) + ((y - area.top()) / 8)) % 2 == 1;
      image.setPixel(x, y, dark ? 0xFFE3E7EC : 0xFFF5F7FA);
    }
  }
}

// Blends the sprite onto the sheet at a whole scale, top-left at (x, y).
void drawSprite(QImage& image, const Sprite& sprite, int x, int y, int scale) {
  for (int sy = 0; sy < sprite.height; ++sy) {
    for (int sx = 0; sx < sprite.width; ++sx) {
      const Argb c = sprite.at(sx, sy);
      const int alpha = static_cast<int>(c >> 24);
      // Fully transparent cells are skipped so the checkerboard shows through them.
      if (alpha == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const int px = x + sx * scale + dx, py = y + sy * scale + dy;
          const QRgb under = image.pixel(px, py);
          // Blends each channel with integer alpha. Alpha 128 with a top of 255 over a bottom of 0
          // gives (255*128 + 0*127)/255 = 128. The result is written opaque because the sheet has
          // no alpha channel.
          auto mix = [&](int top, int bottom) { return (top * alpha + bottom * (255 - alpha)) / 255; };
          image.setPixel(px, py, qRgb(mix(qRed(c), qRed(under)), mix(qGreen(c), qGreen(under)),
                                      mix(qBlue(c), qBlue(under))));
        }
      }
    }
  }
}

// Splits a long name at an underscore so that it fits the cell in two lines.
std::pair<std::string, std::string> labelLines(const std::string& name) {
  // 232 / 8 = 29, less one, so 28 characters fit on a line.
  const std::size_t perLine = kCellWidth / kCharAdvance - 1;
  if (name.size() <= perLine) return {name, {}};
  // The last underscore at or before index 28 becomes the cut and starts the second line. If there
  // is no underscore, or it sits at index 0, the name is cut at 28.
  std::size_t cut = name.rfind('_', perLine);
  if (cut == std::string::npos || cut == 0) cut = perLine;
  return {name.substr(0, cut), name.substr(cut)};
}

}  // namespace

QImage renderSprite(const Sprite& sprite, int scale) {
  QImage image(sprite.width * scale, sprite.height * scale, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Nearest neighbour by integer division: at scale 4, image column 13 reads cell 13 / 4 = 3.
    // Argb and QRgb share the 0xAARRGGBB layout, so cells are stored unchanged.
    for (int x = 0; x < image.width(); ++x) line[x] = sprite.at(x / scale, y / scale);
  }
  return image;
}

QImage contactSheet(const std::vector<const Sprite*>& sprites) {
  // Pictures wider than two cells (the splash title) get a row of their own at the bottom.
  std::vector<const Sprite*> small, wide;
  // A 64x24 picture counts as wide (64 > 48); a 32x32 one goes into the grid.
  for (const Sprite* s : sprites) (s->width > 2 * s->height ? wide : small).push_back(s);

  const int margin = 16;
  const int titleHeight = 40;
  // Rounds up: 17 small pictures need (17 + 7) / 8 = 3 rows.
  const int smallRows = (static_cast<int>(small.size()) + kColumns - 1) / kColumns;
  const int wideHeight = 4 * kPictureBox;  // the wide row is four boxes tall at most
  const int width = margin * 2 + kColumns * kCellWidth;
  const int height = margin + titleHeight + smallRows * kCellHeight +
                     static_cast<int>(wide.size()) * (wideHeight + kLabelHeight + 12) + margin;

  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(0xFFFFFFFF);
  drawText(sheet, margin, margin, "trevalin  " + std::to_string(sprites.size()) + " pictures", kInk);

  auto drawCell = [&](const Sprite& s, int x, int y, int boxW, int boxH) {
    const QRect box(x, y, boxW, boxH);
    drawChecker(sheet, box);
    // Picks the largest whole scale that fits both sides, but never less than 1. A 16x24 sprite in
    // a 216x128 box gets min(13, 5) = 5, is drawn at 80x120, and is offset by (68, 4) to centre
    // it.
    const int scale = std::max(1, std::min(boxW / s.width, boxH / s.height));
    drawSprite(sheet, s, x + (boxW - s.width * scale) / 2, y + (boxH - s.height * scale) / 2, scale);
    const auto [first, second] = labelLines(s.name);
    drawText(sheet, x, y + boxH + 6, first, kInk);
    drawText(sheet, x, y + boxH + 6 + 7 * kFontScale, second, kInk);
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    // The size text is right-aligned within the box on the second label line. Its 'x' is drawn
    // with the 'X' glyph.
    drawText(sheet, x + boxW - static_cast<int>(size.size()) * kCharAdvance, y + boxH + 6 + 7 * kFontScale, size,
             kFaint);
  };

  for (std::size_t i = 0; i < small.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    // Small boxes are 16 pixels narrower than their 232-pixel stride, which leaves a gap between
    // columns.
    drawCell(*small[i], margin + col * kCellWidth, margin + titleHeight + row * kCellHeight,
             kCellWidth - 16, kPictureBox);
  }
  int y = margin + titleHeight + smallRows * kCellHeight;
  for (const Sprite* s : wide) {
    // Each wide picture spans the sheet's inner width, in a box 512 pixels tall, with the label
    // space below it.
    drawCell(*s, margin, y, width - 2 * margin, wideHeight);
    y += wideHeight + kLabelHeight + 12;
  }
  return sheet;
}

bool savePngAtomically(const QImage& image, const QString& path) {
  // QSaveFile writes to a temporary file and only replaces the file at path when commit()
  // succeeds. cancelWriting() throws the temporary away and leaves any existing file untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "PNG")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace trevalin::sprites
