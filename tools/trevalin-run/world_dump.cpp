/*
 * Prints the state a run left in its RunWorld as plain lines under a "--- mundo ---" header.
 * Turtles and patch grids get one numbered line each, counted from 1 in list order. After them
 * comes one line per named plot series, xy plot, histogram, monitor and slider, in each map's
 * iteration order. real and text turn the interpreter's UTF-16 values into UTF-8 for the stream.
 */
#include "tools/trevalin-run/world_dump.h"

#include <ostream>
#include <string>

#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::run_tool {

namespace {

namespace mp = mini_python;

// Reals go through the interpreter's formatReal, so they read as the run's own print would show
// them.
std::string real(double value) { return mp::utf16ToUtf8(mp::formatReal(value)); }
std::string text(const std::u16string& value) { return mp::utf16ToUtf8(value); }

void dumpReals(const std::vector<double>& values, std::ostream& out) {
  // Values are comma-separated with no trailing comma; an empty list prints nothing after the
  // label.
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << real(values[i]);
}

}  // namespace

void dumpWorld(const mp::RunWorld& world, std::ostream& out) {
  out << "--- mundo ---\n";
  std::size_t number = 0;
  for (const auto& turtle : world.turtles) {
    // Prints only the sizes of each turtle's drawing lists, not their contents.
    out << "tortuga " << ++number << ": x=" << real(turtle->position().x)
        << " y=" << real(turtle->position().y) << " rumbo=" << real(turtle->heading())
        << " trazos=" << turtle->trail().size() << " sellos=" << turtle->stamps().size()
        << " rellenos=" << turtle->fills().size() << " puntos=" << turtle->dots().size()
        << " textos=" << turtle->writings().size() << "\n";
  }
  // Numbering restarts at 1 for the patch grids.
  number = 0;
  for (const auto& grid : world.patchGrids) {
    out << "parches " << ++number << ": " << grid->rows() << "x" << grid->cols()
        << " cambios=" << grid->changeCount() << "\n";
  }
  for (const auto& [name, series] : world.plotSeries) {
    out << "plot \"" << text(name) << "\": ";
    dumpReals(series, out);
    out << "\n";
  }
  for (const auto& [name, points] : world.plotXY) {
    out << "plot_xy \"" << text(name) << "\": ";
    for (std::size_t i = 0; i < points.size(); ++i) {
      out << (i ? ", " : "") << "(" << real(points[i].x) << ", " << real(points[i].y) << ")";
    }
    out << "\n";
  }
  for (const auto& [name, values] : world.histograms) {
    out << "histograma \"" << text(name) << "\": ";
    dumpReals(values, out);
    out << "\n";
  }
  for (const auto& [name, value] : world.monitors) {
    // Monitor values are shown through pyStringify, as the program would see them as text.
    out << "monitor \"" << text(name) << "\": " << text(mp::pyStringify(value)) << "\n";
  }
  for (const auto& [name, value] : world.sliderValues) {
    out << "slider \"" << text(name) << "\": " << real(value);
    // The range is added only when one is recorded under the slider's name; otherwise the value
    // stands alone.
    if (const mp::SliderRange* range = world.sliderRanges.find(name)) {
      out << " (" << real(range->min) << " a " << real(range->max) << ")";
    }
    out << "\n";
  }
}

}  // namespace trevalin::run_tool
