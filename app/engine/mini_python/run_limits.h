// Every limit of a run, in one place: the step budget and its pacing, the call depth, the
// size of what one statement may build, the memory its values hold, the nesting of a hole
// text, the console's text and the world's bounds.
//
// The classes that enforce a limit name it after the constant here (MiniPython::kMaxScopes,
// ExprParser::kMaxNesting, WorldLimits...); the messages that report them live with their
// family's messages. The step and memory budgets and the world's counts are defaults a run
// may raise (MiniPythonOptions); the rest are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trevalin::mini_python::limits {

// --- steps and pacing ---
// Ticks a run may take (the workspace passes a larger budget of its own).
inline constexpr std::int64_t kDefaultMaxSteps = 20'000'000;
// Ticks between two moments of giving way to the loop, and between two 1 ms sleeps.
inline constexpr std::int64_t kYieldEvery = 100;
inline constexpr std::int64_t kSleepEvery = 2000;
// Steps a "step until something visible changes" takes at most.
inline constexpr int kMaxStepsToVisibleChange = 2000;
// Units of work (about one comparison, or one item added, copied or written each) that one
// statement's long work does between two looks at the run's controls (long_work.h): a
// slice takes a millisecond or two, so a pause or cancel is seen within a frame.
inline constexpr std::int64_t kLongWorkSlice = 1 << 16;

// --- calls and values ---
// Scopes that may exist at once: the globals and 39 calls.
inline constexpr std::size_t kMaxScopes = 40;
// Items one range(...) may build.
inline constexpr std::uint64_t kMaxRangeItems = 10'000'000;
// Levels of brackets, prefixes and operator chains a hole text may nest.
inline constexpr int kMaxExpressionNesting = 200;
// Levels of lists and dictionaries inside each other that printing and comparing walk.
inline constexpr int kMaxValueNesting = 1000;

// --- memory (value_memory.h keeps the count) ---
// Bytes the values of a run may hold at once: the characters of its texts, the item stores
// of its lists and tuples, its dictionaries' entries and index, each object's own block, and
// what the world keeps for the run beside them (monitor, series and attribute names, written
// texts, attribute maps; the points have the counts below). Counted beyond what was held when
// the run began, so the rows a sweep keeps from earlier runs leave every run its whole budget.
// A quarter GiB: a school computer with 4 GiB keeps the game, the desktop and a browser,
// and a child's largest sensible data (a list of a million numbers is 24 MiB) fits tenfold.
inline constexpr std::size_t kDefaultMaxValueBytes = std::size_t{256} << 20;
// Code units one text may have: as many as range(...) may build items (a text this long
// already fills a screen a hundred thousand times).
inline constexpr std::size_t kMaxTextLength = 10'000'000;
// When the cycle collector (cycle_collector.h) searches, said here once:
//   - at a slow tick (every kYieldEvery steps), when the registry holds kCycleSearchFrom
//     containers and twice as many as the last search left, so a program that keeps many
//     containers pays a constant share per container;
//   - when a charge would pass the run's limit, if any container was registered since the
//     last search (else the search would find what the last one found); a search there that
//     gives back less than 1/kCycleSearchMustFreeShare of the budget ends the run with its
//     MemoryError, since a run at its edge would otherwise search again on every charge;
//   - when an interpreter is destroyed, if any container was registered during its life:
//     then among those containers only, so a sweep's runs cost no more for the rows before.
inline constexpr std::size_t kCycleSearchFrom = 10'000;
inline constexpr std::size_t kCycleSearchMustFreeShare = 16;

// --- the console (the workspace's run session keeps its lines) ---
// Lines the console keeps of a run; older ones give way to one line that says so.
inline constexpr std::size_t kMaxConsoleLines = 20'000;
// Bytes of text the console keeps of a run (two a code unit, and each line's own record):
// whole lines leave from the front, under the same line, once they pass it. Eight MiB keep
// 20,000 lines of 200 characters, or 128 of the longest.
inline constexpr std::size_t kMaxConsoleBytes = std::size_t{8} << 20;
// Code units one console line keeps; the rest of a longer line is cut, with a mark. A page of
// the console at its largest (a 4K screen's right half: some 230 columns by 110 rows) shows
// about 25,000 characters, so nobody reads past this without scrolling through it line by line.
inline constexpr std::size_t kMaxConsoleLineLength = 32'768;

// --- the world (the first four are defaults a run may raise) ---
inline constexpr std::int64_t kDefaultMaxTurtles = 150;
inline constexpr std::int64_t kDefaultMaxPatchCells = 2500;
inline constexpr std::int64_t kDefaultMaxPlotPoints = 2000;
inline constexpr std::int64_t kDefaultMaxHistogramValues = 5000;
inline constexpr std::size_t kMaxPlotSeries = 20;
inline constexpr std::size_t kMaxPlotXYSeries = 20;
inline constexpr std::size_t kMaxHistograms = 20;
inline constexpr std::size_t kMaxMonitors = 40;
inline constexpr std::size_t kMaxSliders = 20;
// Segments, stamps, dots, writings and fill corners held by all turtles of a run.
inline constexpr std::int64_t kMaxDrawingRecords = 1'000'000;

}  // namespace trevalin::mini_python::limits
