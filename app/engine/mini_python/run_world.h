// The world of a run: turtles, patch grids, the data maps the data panel charts, and the
// keyboard and pointer state. One RunWorld is shared (std::shared_ptr) by the workspace and the
// interpreter of a run, so closing a screen never leaves a run pointing at freed memory.
//
// Everything is appended in place while the program runs and read in insertion order by the
// canvas and the data panel; nothing is removed during a run. The workspace empties the run's
// part with clearRun() before the next run. Turtle and patch attributes may hold the program
// values of the world objects themselves (t["yo"] = t): clearing or destroying the world
// empties them, which breaks those reference cycles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/engine/input_state.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/world_values.h"
#include "app/engine/patch_grid.h"
#include "app/engine/turtle_state.h"

namespace trevalin::mini_python {

// A map from text to V that keeps its keys in the order they first arrived. Entries only
// arrive or change; look-ups are hashed. Its names count in the run's memory (a program may
// name a monitor with a text of millions of characters); V's own stores do not.
template <typename V>
class NamedMap {
 public:
  using Entry = std::pair<std::u16string, V>;

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  bool contains(const std::u16string& name) const { return index_.contains(name); }
  const std::vector<Entry>& entries() const noexcept { return entries_; }
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

  // The value under the name, or null. Valid until the next insertion.
  V* find(const std::u16string& name) {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const std::u16string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // The value under the name, made (at the end) when missing. A name the run's budget has no
  // room for is refused (MemoryExhausted) before anything changes.
  V& operator[](const std::u16string& name) {
    if (V* known = find(name)) return *known;
    // The name is kept twice: in its entry and as the index's key.
    held_.charge(sizeof(Entry) + kMapNodeBytes<std::pair<const std::u16string, std::size_t>> +
                 2 * textCopyBytes(name));
    entries_.emplace_back(name, V{});
    try {
      index_.emplace(name, entries_.size() - 1);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
    return entries_.back().second;
  }
  void set(const std::u16string& name, V value) { (*this)[name] = std::move(value); }
  void clear() {
    entries_.clear();
    index_.clear();
    held_.release();
  }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, std::size_t> index_;
  HeldBytes held_;
};

struct XYPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const XYPoint&, const XYPoint&) = default;
};

struct SliderRange {
  double min = 0.0;
  double max = 1.0;
  friend bool operator==(const SliderRange&, const SliderRange&) = default;
};

// The limits of one run. The first four come with the interpreter (the workspace raises
// them); the others are fixed.
struct WorldLimits {
  std::int64_t maxTurtles = limits::kDefaultMaxTurtles;
  std::int64_t maxPatchCells = limits::kDefaultMaxPatchCells;
  std::int64_t maxPlotPoints = limits::kDefaultMaxPlotPoints;
  std::int64_t maxHistogramValues = limits::kDefaultMaxHistogramValues;

  static constexpr std::size_t kMaxPlotSeries = limits::kMaxPlotSeries;
  static constexpr std::size_t kMaxPlotXYSeries = limits::kMaxPlotXYSeries;
  static constexpr std::size_t kMaxHistograms = limits::kMaxHistograms;
  static constexpr std::size_t kMaxMonitors = limits::kMaxMonitors;
  static constexpr std::size_t kMaxSliders = limits::kMaxSliders;
  static constexpr std::int64_t kMaxDrawingRecords = limits::kMaxDrawingRecords;
};

class RunWorld {
 public:
  RunWorld() = default;
  RunWorld(const RunWorld&) = delete;
  RunWorld& operator=(const RunWorld&) = delete;
  ~RunWorld();

  // Every turtle made in the run, oldest first (the canvas paints in this order).
  std::vector<std::shared_ptr<TurtleState>> turtles;
  // Every patch grid made in the run, oldest first.
  std::vector<std::shared_ptr<PatchGrid>> patchGrids;
  NamedMap<std::vector<double>> plotSeries;
  NamedMap<std::vector<XYPoint>> plotXY;
  NamedMap<std::vector<double>> histograms;
  NamedMap<Value> monitors;
  // Set by slider(...) and by the data panel's sliders (and by a sweep before its run).
  NamedMap<double> sliderValues;
  NamedMap<SliderRange> sliderRanges;
  InputState input;
  // What the turtles' writings hold (their records and texts), given back with the drawing.
  HeldBytes writings;

  // A new turtle in the list, with the program value that stands for it.
  Value addTurtle(std::shared_ptr<TurtleState> state);
  // A new grid in the list, with its program value.
  Value addPatchGrid(std::shared_ptr<PatchGrid> grid);
  // Cells of all grids so far.
  std::int64_t patchCellCount() const noexcept { return patchCells_; }
  // Drawing records held by all turtles: kept up to date by the world statements.
  std::int64_t drawingRecords = 0;

  // Empties the drawing (turtles and grids) with what counts against its limits: the drawing
  // records and the patch cells. The data maps stay. A run still holding one of the turtles
  // may draw on it, but it is no longer shown.
  void clearDrawing();
  // Empties what a run makes (the drawing, series, histograms, monitors); slider values,
  // slider ranges and the input state stay, as the data panel and the view own them.
  void clearRun();
  // A copy of the monitors in their order, for a sweep's row.
  std::vector<std::pair<std::u16string, Value>> monitorSnapshot() const;

 private:
  void dropAttributes();

  // The attribute maps of the turtles made so far, emptied on clear (see the header).
  std::vector<std::shared_ptr<TurtleAttributes>> turtleAttributes_;
  std::int64_t patchCells_ = 0;
};

using RunWorldPtr = std::shared_ptr<RunWorld>;

}  // namespace trevalin::mini_python
