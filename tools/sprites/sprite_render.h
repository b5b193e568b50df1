// Sprites turned into images: the upscaled PNG of one picture, and the contact sheet that
// shows every picture with its name for review.
//
// Only QImage is used (no QGuiApplication needed): the sheet writes its labels in a built-in
// 3 x 5 pixel font, so the build never depends on the machine's fonts.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "tools/sprites/sprite_format.h"

namespace trevalin::sprites {

// The sprite at `scale` image pixels per cell, nearest neighbour, on a transparent background.
QImage renderSprite(const Sprite& sprite, int scale);

// Every sprite in the given order, each in a labelled cell; the widest pictures get a row of
// their own.
QImage contactSheet(const std::vector<const Sprite*>& sprites);

// Writes the PNG through a temporary file, so a reader (or a second build writing the same
// file) never sees half a picture. Returns false when it could not be written.
bool savePngAtomically(const QImage& image, const QString& path);

}  // namespace trevalin::sprites
