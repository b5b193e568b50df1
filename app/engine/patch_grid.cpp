/*
 * Holds a rows × cols grid of patches in flat row-major arrays of colours, numeric values,
 * optional attribute maps and sealed flags, and answers neighbourhood, diffusion, gradient and
 * position queries. The constructor precomputes, for every row and every column, the three indices
 * around it under the edge mode (−1 past a wall), and all neighbour lookups read those tables
 * instead of wrapping on each call. Colour, value and attribute setters and both diffusions
 * increment _changeCount. Diffusions compute into a second buffer and swap it in, so each patch
 * mixes the neighbours' colours from before the pass. World coordinates span a 320-unit square
 * centred on the origin, and rowColAt maps them to cells.
 */
#include "app/engine/patch_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace trevalin {

namespace {

// (row offset, column offset): rows below to above, columns left to right, centre left out.
constexpr int kOffsets8[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                 {0, 1},   {1, -1}, {1, 0},  {1, 1}};
// Above, below, left, right.
constexpr int kOffsets4[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// The world runs from −160 to 160 on each axis, and a patch is 320 / count units wide along that
// axis.
constexpr double kWorldSide = 320.0;
constexpr double kWorldHalf = 160.0;

// A mixed channel rounded to the nearest integer, halves away from zero, and clamped into
// 0 … 255; a number that is no number gives 0. The same as std::round followed by a clamp,
// without a library call per channel: below 255 the fraction x − trunc(x) is exact.
std::uint32_t roundedChannel255(double mixed) {
  // Zero, negatives and NaN all give 0, since a NaN comparison is false.
  if (!(mixed > 0.0)) return 0;
  if (mixed >= 255.0) return 255;
  const auto whole = static_cast<std::uint32_t>(mixed);
  // For example 127.5 becomes 128 and 127.49 becomes 127.
  return mixed - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// A channel of the heat scale, which stays within 20 … 255: there halves away from zero are
// halves up, as std::round gives them, without a call into the maths library (three for
// every patch a program colours).
int roundedChannel(double value) {
  // The value is always positive here, so truncating toward zero is the same as flooring.
  const int whole = static_cast<int>(value);
  return value - whole >= 0.5 ? whole + 1 : whole;
}

// floor(coordinate / patch size) clamped into 0 … count − 1, checked before conversion.
int cellAlong(double worldCoordinate, int count) {
  // With 10 columns each patch is 32 units: x = 0 gives floor(160 / 32) = 5, x = −160 gives 0, and
  // x = 160 gives 10, which clamps to 9; NaN gives 0.
  const double cell = std::floor((worldCoordinate + kWorldHalf) / (kWorldSide / count));
  if (!(cell > 0.0)) return 0;
  if (cell >= count - 1) return count - 1;
  return static_cast<int>(cell);
}

}  // namespace

PatchGrid::PatchGrid(int rows, int cols, PatchEdgeMode edgeMode)
    : _rows(rows), _cols(cols), _edgeMode(edgeMode) {
  // Multiplied as size_t so the product does not overflow int.
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  // Every patch starts with the default colour, value 0, no attribute map and unsealed.
  _colors.assign(cells, kDefaultColor);
  _values.assign(cells, 0.0);
  _attrs.resize(cells);
  _sealed.assign(cells, 0);
  for (int r = 0; r < rows; ++r) {
    // Three entries per row, for r − 1, r and r + 1; with 5 rows, row 0 gets {4, 0, 1} in wrap
    // mode and {−1, 0, 1} in wall mode.
    for (int d = -1; d <= 1; ++d) _aroundRows.push_back(_along(r + d, rows));
  }
  for (int c = 0; c < cols; ++c) {
    for (int d = -1; d <= 1; ++d) _aroundCols.push_back(_along(c + d, cols));
  }
}

void PatchGrid::setColor(int row, int col, std::uint32_t argb) {
  // No bounds check happens here; the callers check row and column first.
  _colors[_index(row, col)] = argb;
  ++_changeCount;
}

void PatchGrid::setValue(int row, int col, double value) {
  _values[_index(row, col)] = value;
  ++_changeCount;
}

void PatchGrid::setAttr(int row, int col, const std::u16string& key, mini_python::Value value) {
  // A cell's map is created only when its first key is set, so cells without attributes hold null.
  std::unique_ptr<Attributes>& attributes = _attrs[_index(row, col)];
  if (attributes) {
    if (const auto found = attributes->find(key); found != attributes->end()) {
      found->second = std::move(value);
      ++_changeCount;
      return;
    }
  }
  // A new entry is charged by its own size, plus the size of the map itself when it is the cell's
  // first key; overwriting an existing key charges nothing.
  _attributeBytes.charge((attributes ? 0 : sizeof(Attributes)) + attributeEntryBytes(key));
  if (!attributes) attributes = std::make_unique<Attributes>();
  attributes->emplace(key, std::move(value));
  ++_changeCount;
}

const mini_python::Value* PatchGrid::getAttr(int row, int col,
                                             const std::u16string& key) const {
  const std::unique_ptr<Attributes>& attributes = _attrs[_index(row, col)];
  if (!attributes) return nullptr;
  const auto found = attributes->find(key);
  return found == attributes->end() ? nullptr : &found->second;
}

bool PatchGrid::hasAttr(int row, int col, const std::u16string& key) const {
  const std::unique_ptr<Attributes>& attributes = _attrs[_index(row, col)];
  return attributes && attributes->contains(key);
}

void PatchGrid::setSealed(int row, int col, bool sealed) {
  _sealed[_index(row, col)] = sealed ? 1 : 0;
}

void PatchGrid::clearAttributes() {
  for (std::unique_ptr<Attributes>& attributes : _attrs) attributes.reset();
  // Releases everything charged for patch attributes in one call, matching the reset of all the
  // maps.
  _attributeBytes.release();
}

// Called only with indices one step outside the range, so in wrap mode one modulo is enough: −1
// becomes size − 1 and size becomes 0.
int PatchGrid::_along(int at, int size) const {
  if (at >= 0 && at < size) return at;
  if (_edgeMode == PatchEdgeMode::wall) return -1;
  const int wrapped = at % size;
  return wrapped < 0 ? wrapped + size : wrapped;
}

std::ptrdiff_t PatchGrid::_neighborIndex(int row, int col, int dr, int dc) const {
  // row·3 + dr + 1 picks the entry for dr = −1, 0 or 1 in the row's three precomputed indices.
  const int r = _aroundRows[static_cast<std::size_t>(row * 3 + dr + 1)];
  const int c = _aroundCols[static_cast<std::size_t>(col * 3 + dc + 1)];
  if (r < 0 || c < 0) return -1;
  return static_cast<std::ptrdiff_t>(_index(r, c));
}

std::vector<std::uint32_t> PatchGrid::neighborsColorHex(int row, int col) const {
  std::vector<std::uint32_t> colors;
  colors.reserve(8);
  for (const auto& offset : kOffsets8) {
    const std::ptrdiff_t at = _neighborIndex(row, col, offset[0], offset[1]);
    // Missing positions are dropped, not padded, so a corner cell in wall mode returns only 3
    // colours.
    if (at >= 0) colors.push_back(_colors[static_cast<std::size_t>(at)]);
  }
  return colors;
}

std::vector<std::uint32_t> PatchGrid::neighborsColorHex4(int row, int col) const {
  std::vector<std::uint32_t> colors;
  colors.reserve(4);
  for (const auto& offset : kOffsets4) {
    const std::ptrdiff_t at = _neighborIndex(row, col, offset[0], offset[1]);
    // Same dropping as the eight-neighbour version, so a wall-mode corner returns 2 of the 4
    // colours.
    if (at >= 0) colors.push_back(_colors[static_cast<std::size_t>(at)]);
  }
  return colors;
}

std::vector<double> PatchGrid::neighborValues(int row, int col) const {
  std::vector<double> values;
  values.reserve(8);
  for (const auto& offset : kOffsets8) {
    const std::ptrdiff_t at = _neighborIndex(row, col, offset[0], offset[1]);
    if (at >= 0) values.push_back(_values[static_cast<std::size_t>(at)]);
  }
  return values;
}

std::vector<double> PatchGrid::neighborValues4(int row, int col) const {
  std::vector<double> values;
  values.reserve(4);
  for (const auto& offset : kOffsets4) {
    const std::ptrdiff_t at = _neighborIndex(row, col, offset[0], offset[1]);
    if (at >= 0) values.push_back(_values[static_cast<std::size_t>(at)]);
  }
  return values;
}

template <class Visit>
int PatchGrid::_forEachDiffusible(int row, int col, Visit&& visit) const {
  const int* rowsAround = &_aroundRows[static_cast<std::size_t>(row) * 3];
  const int* colsAround = &_aroundCols[static_cast<std::size_t>(col) * 3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (rowsAround[i] < 0) continue;
    const std::size_t base =
        static_cast<std::size_t>(rowsAround[i]) * static_cast<std::size_t>(_cols);
    for (int j = 0; j < 3; ++j) {
      if ((i == 1 && j == 1) || colsAround[j] < 0) continue;
      const std::size_t at = base + static_cast<std::size_t>(colsAround[j]);
      if (_sealed[at] != 0) continue;
      visit(at);
      ++count;
    }
  }
  return count;
}

std::vector<std::uint32_t> PatchGrid::_diffusibleNeighborColors(int row, int col) const {
  std::vector<std::uint32_t> colors;
  _forEachDiffusible(row, col, [&](std::size_t at) { colors.push_back(_colors[at]); });
  return colors;
}

std::vector<double> PatchGrid::_diffusibleNeighborValues(int row, int col) const {
  std::vector<double> values;
  _forEachDiffusible(row, col, [&](std::size_t at) { values.push_back(_values[at]); });
  return values;
}

// Both diffusions make one pass over the grid: the neighbours of a patch come from the
// fixed tables of rows and columns around it, in neighbourhood order, and the results go to
// the second table, which replaces the first when the pass is done.
void PatchGrid::diffuse(double rate) {
  // The buffer only grows on the first call, and every entry is written below.
  _nextColors.resize(_colors.size());
  for (int row = 0; row < _rows; ++row) {
    for (int col = 0; col < _cols; ++col) {
      const std::size_t here = _index(row, col);
      const std::uint32_t own = _colors[here];
      // Sealed patches and patches with no diffusible neighbour keep their own colour.
      _nextColors[here] = own;
      if (_sealed[here] != 0) continue;
      int red = 0;
      int green = 0;
      int blue = 0;
      const int count = _forEachDiffusible(row, col, [&](std::size_t at) {
        const std::uint32_t color = _colors[at];
        red += static_cast<int>((color >> 16) & 0xFFu);
        green += static_cast<int>((color >> 8) & 0xFFu);
        blue += static_cast<int>(color & 0xFFu);
      });
      if (count == 0) continue;
      // Each channel is own·(1 − rate) + mean·rate: an own red of 200 with neighbour reds summing
      // to 400 over 4 neighbours (mean 100) and rate 0.5 gives 150.
      const auto mix = [&](std::uint32_t ownChannel, int sum) {
        const double mixed = static_cast<double>(ownChannel) * (1.0 - rate) +
                             (static_cast<double>(sum) / count) * rate;
        return roundedChannel255(mixed);
      };
      // The alpha byte is forced opaque whatever the old colours held.
      _nextColors[here] = 0xFF000000u | (mix((own >> 16) & 0xFFu, red) << 16) |
                          (mix((own >> 8) & 0xFFu, green) << 8) | mix(own & 0xFFu, blue);
    }
  }
  // The old colours stay unchanged during the pass, so the result does not depend on the order
  // cells are visited; the swapped-out buffer is kept for the next pass.
  std::swap(_colors, _nextColors);
  ++_changeCount;
}

void PatchGrid::diffuseValue(double rate) {
  _nextValues.resize(_values.size());
  for (int row = 0; row < _rows; ++row) {
    for (int col = 0; col < _cols; ++col) {
      const std::size_t here = _index(row, col);
      const double own = _values[here];
      _nextValues[here] = own;
      if (_sealed[here] != 0) continue;
      double sum = 0.0;
      const int count = _forEachDiffusible(row, col, [&](std::size_t at) { sum += _values[at]; });
      if (count == 0) continue;
      // The same mix as for colours, on doubles, with no rounding or clamping.
      _nextValues[here] = own * (1.0 - rate) + (sum / count) * rate;
    }
  }
  std::swap(_values, _nextValues);
  ++_changeCount;
}

double PatchGrid::gradientAngle(int row, int col) const {
  const double own = _values[_index(row, col)];
  // A neighbour past a wall reads as the cell's own value, so the difference across that edge uses
  // the cell itself.
  const auto at = [&](int dr, int dc) {
    const std::ptrdiff_t index = _neighborIndex(row, col, dr, dc);
    return index < 0 ? own : _values[static_cast<std::size_t>(index)];
  };
  // gy is the value at row + 1 minus the value at row − 1, and gx the same along columns.
  const double gy = at(1, 0) - at(-1, 0);
  const double gx = at(0, 1) - at(0, -1);
  if (gx == 0.0 && gy == 0.0) return 0.0;
  // The angle is measured from the row + 1 direction toward column + 1: gy > 0 with gx = 0 gives
  // 0°, gx > 0 with gy = 0 gives 90°, and negative angles are moved into 0 … 360.
  double degrees = std::atan2(gx, gy) * 180.0 / std::numbers::pi;
  if (degrees < 0.0) degrees += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which is folded back to 0.
  if (degrees >= 360.0) degrees = 0.0;
  // Adding 0.0 turns a −0.0 from atan2 into 0.0.
  return degrees + 0.0;
}

HeatColor PatchGrid::heatColor(double value, double min, double max) {
  double t = 0.0;
  // When min ≥ max or either bound is NaN, t stays 0, the coldest colour.
  if (min < max) {
    t = std::clamp((value - min) / (max - min), 0.0, 1.0);
    if (std::isnan(t)) t = 0.0;
  }
  // The upper half runs from (255, 255, 255) at t = 0.5 to (220, 30, 20) at t = 1.
  if (t >= 0.5) {
    const double g = (t - 0.5) * 2.0;
    return HeatColor{roundedChannel(255.0 - 35.0 * g), roundedChannel(255.0 - 225.0 * g),
                     roundedChannel(255.0 - 235.0 * g)};
  }
  // The lower half runs from (20, 60, 220) at t = 0 to white at 0.5; t = 0.25 gives (137.5, 157.5,
  // 237.5), which rounds to (138, 158, 238).
  return HeatColor{roundedChannel(20.0 + 235.0 * (2.0 * t)),
                   roundedChannel(60.0 + 195.0 * (2.0 * t)),
                   roundedChannel(220.0 + 35.0 * (2.0 * t))};
}

PatchRowCol PatchGrid::rowColAt(double x, double y) const {
  // y selects the row and x the column, so row 0 lies at y = −160 and column 0 at x = −160.
  return PatchRowCol{cellAlong(y, _rows), cellAlong(x, _cols)};
}

}  // namespace trevalin
