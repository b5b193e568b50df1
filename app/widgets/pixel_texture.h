// Pixel-art textures: a path filled with square cells whose lightness follows one fixed table
// of noise values, so a surface of a given colour and size looks the same on every screen,
// every frame and every machine.
//
// The cell grid starts at the painter's origin whatever the path; cells that stick out of the
// path are cut by an antialiased mask. Painting does no random draws: the noise is made once.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <array>

class QPainter;

namespace trevalin {

inline constexpr int kPixelNoiseSize = 512;

// 512 values uniform in [0, 1) from a Mersenne Twister seeded with 1337, mapped by our own
// code (never a standard distribution, whose output differs between libraries). Made on
// first use and kept for the whole run.
const std::array<double, kPixelNoiseSize>& _pixelNoise();
std::array<double, kPixelNoiseSize> _buildPixelNoise();

// Fills `path` with cells of side `texelSize` over the grid of `size`: cell (row i, column j)
// takes the colour's lightness moved by (noise[(13i + 7j) mod 512] - 0.5) * 0.16.
void paintPixelTexture(QPainter& painter, const QPainterPath& path, const QSizeF& size, const QColor& color,
                       double texelSize = 5);

// As paintPixelTexture, but each cell's base colour is `first` or `second` by
// noise[(13i + 7j) mod 512] < 0.5, and its lightness moves by
// (noise[(7i + 13j + 3) mod 512] - 0.5) * 0.12.
void paintTwoTonePixelTexture(QPainter& painter, const QPainterPath& path, const QSizeF& size, const QColor& first,
                              const QColor& second, double texelSize);

}  // namespace trevalin
