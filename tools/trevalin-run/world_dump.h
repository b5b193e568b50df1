// trevalin-run run --dump-world: what a run left in its world, as plain lines after the
// program's output, so that drawing and data programs can be checked from the command line.
//
//   --- mundo ---
//   tortuga 1: x=10.0 y=0.0 rumbo=90.0 trazos=1 sellos=0 rellenos=0 puntos=0 textos=0
//   parches 1: 10x10 cambios=3
//   plot "v": 1.0, 2.5
//   plot_xy "p": (1.0, -2.0)
//   histograma "h": 3.0
//   monitor "m": Turtle(x=0.0, y=0.0)
//   slider "s": 5.0 (0.0 a 10.0)
//
// Reals use the interpreter's print layout; maps keep the order the program made them in.
#pragma once

#include <iosfwd>

#include "app/engine/mini_python/run_world.h"

namespace trevalin::run_tool {

void dumpWorld(const mini_python::RunWorld& world, std::ostream& out);

}  // namespace trevalin::run_tool
