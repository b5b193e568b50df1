// Antialiased lines with round caps, written straight into the pixels of an image.
//
// QPainter strokes a wide antialiased line by building its outline and filling it, which
// costs about a millisecond for a line across a doubled 640 px canvas: a frame of a hundred
// such lines is far over budget. These functions visit only the pixels within reach of the
// line, row by row, and give each the coverage of its distance to the line (a pixel whose
// centre lies half a pixel inside the edge is fully covered): the cost is the line's area in
// pixels. Images are ARGB32 premultiplied; points are in the image's device pixels, pixel
// (x, y) covering [x, x + 1) × [y, y + 1).
#pragma once

#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRgb>
#include <span>
#include <vector>

namespace trevalin::line_raster {

// Composites the line over the image in `color` (straight ARGB; its alpha is the line's
// opacity), as painting it with SourceOver does. Lines drawn one after the other darken where
// they overlap, as separate strokes do. A width below one pixel is drawn one pixel wide at
// the width's share of the colour; a width of 0 is a one-pixel hairline.
void blendLine(QImage& image, QPointF from, QPointF to, double width, QRgb color);

// Many lines of one colour and width: the picture of blending them one after the other with
// blendLine, to the last bit. A long batch (a drawing taken in after many steps) is cut into
// bands of rows that a few threads blend side by side.
void blendLines(QImage& image, std::span<const QLineF> lines, double width, QRgb color);

// Adds the line to a coverage layer of one colour: each pixel keeps the larger of its
// coverage and the line's, in `color` at full opacity, so a path of many lines looks like one
// stroke (no darkening where it crosses itself). Lay the layer on at the pen's opacity.
void coverLine(QImage& layer, QPointF from, QPointF to, double width, QRgb color);

// Many short lines at once: the polylines `pieces` (in logical units, times `scale` for device
// pixels) stamped with a round, antialiased brush at every pixel step along each line, into a
// coverage layer of one colour as coverLine makes. A brush stamp costs a few integer
// comparisons, so a line of 100,000 points that keeps crossing the same pixels costs what its
// length in pixels does; positions are rounded to whole pixels, which dense data never shows.
void stampPolylines(QImage& layer, const std::vector<std::vector<QPointF>>& pieces, double scale, double width,
                    QRgb color);

}  // namespace trevalin::line_raster
