// A layer of square patches laid over the turtle world for cellular simulations: per patch an
// ARGB colour, a number, named attributes and a sealed flag, plus an optional legend.
//
// Row 0 is the bottom row and column 0 the left column; the tables are flat, row by row, and
// read one patch at a time: `colors` through colorAt, `values` through valueAt, `attrs`
// through getAttr/hasAttr, `sealed` through isSealed.
// `changeCount` rises on every change of a colour, a number or an attribute and once per
// diffusion, so the painter repaints only when it moved. Callers check rows and columns
// (with `inBounds`) before they call anything else: nothing here checks them again.
// Attribute values are interpreter values; an attribute that holds the grid's own program
// value makes a reference cycle, which `clearAttributes` breaks. The attribute maps and names
// count in the run's memory (a loop may make a new name every turn); a name the budget has no
// room for is refused before the grid changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/mini_python/value.h"

namespace trevalin {

// What lies beyond the border for neighbourhoods, diffusion and the gradient.
enum class PatchEdgeMode {
  wrap,  // the grid wraps around
  wall,  // nothing: neighbours outside the grid do not exist
};

struct PatchLegend {
  std::u16string label;
  double min = 0.0;
  double max = 1.0;
};

struct HeatColor {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const HeatColor&, const HeatColor&) = default;
};

struct PatchRowCol {
  int row = 0;
  int col = 0;
  friend bool operator==(const PatchRowCol&, const PatchRowCol&) = default;
};

class PatchGrid {
 public:
  static constexpr std::uint32_t kDefaultColor = 0xFFE8E8E8;  // light grey
  using Attributes = std::map<std::u16string, mini_python::Value>;
  // What a new attribute holds beside its value: its entry and its name (turtle attributes
  // are kept in the same kind of map).
  static std::size_t attributeEntryBytes(const std::u16string& key) noexcept {
    return mini_python::kMapNodeBytes<Attributes::value_type> + mini_python::textCopyBytes(key);
  }

  // rows >= 1 and cols >= 1, checked by the caller.
  PatchGrid(int rows, int cols, PatchEdgeMode edgeMode);

  int rows() const { return _rows; }
  int cols() const { return _cols; }
  PatchEdgeMode edgeMode() const { return _edgeMode; }
  std::int64_t changeCount() const { return _changeCount; }

  bool inBounds(std::int64_t row, std::int64_t col) const {
    return row >= 0 && row < _rows && col >= 0 && col < _cols;
  }

  std::uint32_t colorAt(int row, int col) const { return _colors[_index(row, col)]; }
  double valueAt(int row, int col) const { return _values[_index(row, col)]; }
  bool isSealed(int row, int col) const { return _sealed[_index(row, col)] != 0; }
  void setColor(int row, int col, std::uint32_t argb);
  void setValue(int row, int col, double value);
  void setAttr(int row, int col, const std::u16string& key, mini_python::Value value);
  // The attribute, or null when the patch has none of that name; valid until the next
  // setAttr or clearAttributes.
  const mini_python::Value* getAttr(int row, int col, const std::u16string& key) const;
  bool hasAttr(int row, int col, const std::u16string& key) const;
  // Sealing does not count as a change: nothing is painted differently.
  void setSealed(int row, int col, bool sealed);

  const std::optional<PatchLegend>& legend() const { return _legend; }
  // The label counts in the run's memory (refused before anything changes).
  void setLegend(std::optional<PatchLegend> legend) {
    _legendBytes.replace(legend ? mini_python::textStoreBytes(legend->label) : 0);
    _legend = std::move(legend);
  }

  // The 8 neighbours in the order (-1,-1), (-1,0), (-1,1), (0,-1), (0,1), (1,-1), (1,0),
  // (1,1) of (row offset, column offset); the 4 neighbours above, below, left, right.
  // Under wall the neighbours outside the grid are left out.
  std::vector<std::uint32_t> neighborsColorHex(int row, int col) const;
  std::vector<std::uint32_t> neighborsColorHex4(int row, int col) const;
  std::vector<double> neighborValues(int row, int col) const;
  std::vector<double> neighborValues4(int row, int col) const;
  // The 8-neighbourhood without its sealed patches.
  std::vector<std::uint32_t> _diffusibleNeighborColors(int row, int col) const;
  std::vector<double> _diffusibleNeighborValues(int row, int col) const;

  // Every unsealed patch moves `rate` (0 … 1, checked by the caller) of the way towards the
  // mean of its unsealed 8 neighbours, all computed from the table as it was before the call.
  void diffuse(double rate);
  void diffuseValue(double rate);

  // The heading (0 up, clockwise) in which the numbers grow fastest around a patch.
  double gradientAngle(int row, int col) const;

  // The heat scale: blue (20, 60, 220) at min, white at the middle, red (220, 30, 20) at max.
  // A value that is no number reads as min.
  static HeatColor heatColor(double value, double min, double max);

  // The patch under a world point; points outside the world (and coordinates that are no
  // number) give a border patch.
  PatchRowCol rowColAt(double x, double y) const;

  // Drops every attribute, so that values held there release what they point to.
  void clearAttributes();

 private:
  std::size_t _index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(_cols) +
           static_cast<std::size_t>(col);
  }
  // Row (or column) index `at` seen under the edge mode: wrapped into [0, size) under wrap,
  // -1 when it lies outside a wall grid.
  int _along(int at, int size) const;
  // Flat index of the patch at (row + dr, col + dc), dr and dc in -1 … 1, or -1 where a wall
  // leaves it out.
  std::ptrdiff_t _neighborIndex(int row, int col, int dr, int dc) const;
  // Calls visit(flat index) for every unsealed 8-neighbour of an unsealed patch, in
  // neighbourhood order, and returns how many there were.
  template <class Visit>
  int _forEachDiffusible(int row, int col, Visit&& visit) const;

  int _rows;
  int _cols;
  PatchEdgeMode _edgeMode;
  std::int64_t _changeCount = 0;
  std::vector<std::uint32_t> _colors;
  std::vector<double> _values;
  // One attribute map per patch, made on first use.
  std::vector<std::unique_ptr<Attributes>> _attrs;
  mini_python::HeldBytes _attributeBytes;
  std::vector<std::uint8_t> _sealed;
  std::optional<PatchLegend> _legend;
  mini_python::HeldBytes _legendBytes;
  // For every row r: the rows r - 1, r, r + 1 as the edge mode sees them (-1 beyond a wall);
  // the same for columns. Fixed for the life of the grid, so no pass searches or wraps.
  std::vector<int> _aroundRows;
  std::vector<int> _aroundCols;
  // The second table of the double buffer: a diffusion writes here, then swaps.
  std::vector<std::uint32_t> _nextColors;
  std::vector<double> _nextValues;
};

}  // namespace trevalin
