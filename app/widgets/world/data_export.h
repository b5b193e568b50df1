// The exported tables of a run: the data CSV of the data panel, the experiment table and its
// CSV, and the file names they are saved under.
//
// Everything here is plain text work on the run's data maps and a sweep's rows, so a test
// checks the exact bytes without a window. Texts are UTF-8; names arrive as the program's
// UTF-16 and are converted (lone surrogates survive as WTF-8). Every line ends in a line
// feed, never a carriage return.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/engine/experiment_runner.h"
#include "app/engine/mini_python/run_world.h"

namespace trevalin {

// One CSV field: between double quotes, with each inner quote doubled, when the text holds a
// comma, a double quote or a line feed; unchanged otherwise.
std::string csvEscape(std::string_view text);

// A real as the tables write it: shortest digits that read back as the same number, ".0" on
// whole values, exponent form below 1e-6 and from 1e21 up ("1e-7", "1e+21").
std::string csvNumber(double value);

// "tipo,serie,indice,x,y", then a "tiempo" line per plot value, a "fase" line per x-y point
// and a "histograma" line per histogram value, each map in its insertion order.
std::string buildDataCsv(const mini_python::NamedMap<std::vector<double>>& plotSeries,
                         const mini_python::NamedMap<std::vector<mini_python::XYPoint>>& plotXY,
                         const mini_python::NamedMap<std::vector<double>>& histograms);

// The monitor names of all rows, each once, in the order they first appear.
std::vector<std::u16string> experimentMonitorNames(const std::vector<ExperimentRow>& rows);

// The fixed columns of the experiment table, before one column per monitor name.
inline constexpr const char* kExperimentTableHeaders[] = {"valor", "rep.", "completo"};
// What a cell shows for a monitor a run did not set.
inline constexpr const char* kMissingMonitor = "—";

// One line of the experiment table: the value, the run number, "sí"/"no", then per monitor
// name its printed value or "—".
std::vector<std::string> experimentTableLine(const ExperimentRow& row,
                                             const std::vector<std::u16string>& monitorNames);

// "parametro,valor,repeticion,completo" and the monitor names, then one line per row; every
// field escaped.
std::string buildExperimentCsv(std::string_view parameterName, const std::vector<ExperimentRow>& rows);

// "trevalin_datos_<stamp>.csv", "trevalin_grafico_<stamp>.png", "trevalin_experimento_<stamp>.csv".
std::string dataCsvFileName(std::string_view stamp);
std::string chartImageFileName(std::string_view stamp);
std::string experimentCsvFileName(std::string_view stamp);

}  // namespace trevalin
