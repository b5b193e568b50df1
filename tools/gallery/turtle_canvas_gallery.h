// A sample of the turtle view for the screenshot tool: a world with a heat grid and its
// legend, trails (a translucent pen, a fading one), a filled star, dots, stamps, a writing
// and one turtle of every shape, under the speed row, beside the edge-mode sheet.
#pragma once

#include <QWidget>
#include <memory>

#include "app/engine/mini_python/run_world.h"

namespace trevalin {

class AppRoot;

// The sample world on its own (also handy for a test that wants a busy canvas).
mini_python::RunWorldPtr sampleTurtleWorld();

QWidget* makeTurtleCanvasGallery(AppRoot& root);

}  // namespace trevalin
