/*
 * Writes a run's data and an experiment sweep as CSV text, plus the matching file names.
 * appendLine joins fields that callers have already escaped, and buildDataCsv streams the three
 * data maps one line per value. experimentMonitorNames fixes one column order of monitors, which
 * both the on-screen table line and the experiment CSV use, so their columns line up row after
 * row.
 */
#include "app/widgets/world/data_export.h"

#include <unordered_set>

#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"

namespace trevalin {
namespace {

using mini_python::utf16ToUtf8;

// Fields are joined as given; escaping is the caller's job.
void appendLine(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += fields[i];
  }
  out += '\n';
}

// Linear search over the snapshot; nullptr means the run never set this monitor, which callers
// show as kMissingMonitor.
const mini_python::Value* findMonitor(const MonitorSnapshot& monitors, const std::u16string& name) {
  for (const auto& [key, value] : monitors)
    if (key == name) return &value;
  return nullptr;
}

}  // namespace

std::string csvEscape(std::string_view text) {
  // Only comma, double quote and line feed trigger quoting: a"b,c becomes "a""b,c", while a
  // carriage return alone is left unquoted.
  if (text.find_first_of(",\"\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csvNumber(double value) { return utf16ToUtf8(mini_python::formatReal(value)); }

std::string buildDataCsv(const mini_python::NamedMap<std::vector<double>>& plotSeries,
                         const mini_python::NamedMap<std::vector<mini_python::XYPoint>>& plotXY,
                         const mini_python::NamedMap<std::vector<double>>& histograms) {
  std::string out = "tipo,serie,indice,x,y\n";
  // For maps of plain values the index is written both as indice and as x: the third value 4.5 of
  // series t gives tiempo,t,2,2,4.5.
  const auto values = [&out](const char* kind, const auto& map) {
    for (const auto& [name, list] : map) {
      const std::string field = csvEscape(utf16ToUtf8(name));
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string index = std::to_string(i);
        appendLine(out, {kind, field, index, index, csvNumber(list[i])});
      }
    }
  };
  values("tiempo", plotSeries);
  // Phase lines carry the point's own x and y instead of the index.
  for (const auto& [name, points] : plotXY) {
    const std::string field = csvEscape(utf16ToUtf8(name));
    for (std::size_t i = 0; i < points.size(); ++i)
      appendLine(out, {"fase", field, std::to_string(i), csvNumber(points[i].x), csvNumber(points[i].y)});
  }
  values("histograma", histograms);
  return out;
}

std::vector<std::u16string> experimentMonitorNames(const std::vector<ExperimentRow>& rows) {
  std::vector<std::u16string> names;
  std::unordered_set<std::u16string> seen;
  for (const ExperimentRow& row : rows)
    for (const auto& [name, value] : row.monitors)
      if (seen.insert(name).second) names.push_back(name);
  return names;
}

std::vector<std::string> experimentTableLine(const ExperimentRow& row,
                                             const std::vector<std::u16string>& monitorNames) {
  // The table cells stay unescaped for display and say "sí"/"no", while the CSV line writes
  // true/false.
  std::vector<std::string> cells{csvNumber(row.value), std::to_string(row.run), row.completed ? "sí" : "no"};
  for (const std::u16string& name : monitorNames) {
    const mini_python::Value* value = findMonitor(row.monitors, name);
    cells.push_back(value ? utf16ToUtf8(mini_python::pyStringify(*value)) : kMissingMonitor);
  }
  return cells;
}

std::string buildExperimentCsv(std::string_view parameterName, const std::vector<ExperimentRow>& rows) {
  const std::vector<std::u16string> names = experimentMonitorNames(rows);
  std::vector<std::string> header{"parametro", "valor", "repeticion", "completo"};
  for (const std::u16string& name : names) header.push_back(csvEscape(utf16ToUtf8(name)));
  std::string out;
  appendLine(out, header);
  // Escaped once and repeated at the start of every line.
  const std::string parameter = csvEscape(parameterName);
  for (const ExperimentRow& row : rows) {
    std::vector<std::string> fields{parameter, csvNumber(row.value), std::to_string(row.run),
                                    row.completed ? "true" : "false"};
    for (const std::u16string& name : names) {
      const mini_python::Value* value = findMonitor(row.monitors, name);
      // Printed values are escaped because they may hold commas or quotes, such as a printed list.
      fields.push_back(csvEscape(value ? utf16ToUtf8(mini_python::pyStringify(*value)) : kMissingMonitor));
    }
    appendLine(out, fields);
  }
  return out;
}

// The stamp is inserted as given, with no escaping.
std::string dataCsvFileName(std::string_view stamp) { return "trevalin_datos_" + std::string(stamp) + ".csv"; }
std::string chartImageFileName(std::string_view stamp) { return "trevalin_grafico_" + std::string(stamp) + ".png"; }
std::string experimentCsvFileName(std::string_view stamp) {
  return "trevalin_experimento_" + std::string(stamp) + ".csv";
}

}  // namespace trevalin
