// The exported tables as bytes: the data CSV of a run's maps, field escaping, the number
// layout, the experiment table's lines and its CSV with missing monitors and odd names.
#include "app/widgets/world/data_export.h"

#include <gtest/gtest.h>

namespace trevalin {
namespace {

using mini_python::NamedMap;
using mini_python::Value;
using mini_python::XYPoint;

// A field is quoted only when it holds a comma, a quote or a line feed, and inner quotes are
// doubled. A tab, a semicolon, a lone carriage return and the empty text stay bare.
TEST(CsvEscape, QuotesOnlyTextsWithACommaAQuoteOrALineFeed) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"a,b", "\"a,b\""},          {"di \"hola\"", "\"di \"\"hola\"\"\""},
      {"dos\nlíneas", "\"dos\nlíneas\""}, {"plain", "plain"},
      {"", ""},                    {"tab\there; ok", "tab\there; ok"},
      {"\r", "\r"},                {"\"", "\"\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(csvEscape(c.text), c.field) << c.text;
}

// A number uses the shortest digits that read back as the same double, and whole values gain .0.
// Exponent form starts below 0.000001 and at 1e21, so 1e20 is still written out plainly. Negative
// zero keeps its sign.
TEST(CsvNumber, ShortestDigitsWholeValuesWithPointZeroAndExponentsOutsideThePlainRange) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{3, "3.0"},       {-2.5, "-2.5"},         {0.1 + 0.2, "0.30000000000000004"},
               {1e-7, "1e-7"},   {0.000001, "0.000001"}, {1e21, "1e+21"},
               {1e20, "100000000000000000000.0"}, {-0.0, "-0.0"}};
  for (const auto& c : cases) EXPECT_EQ(csvNumber(c.value), c.text) << c.value;
}

TEST(DataCsv, WritesEveryRecordedValueInMapOrderWithEscapedNames) {
  NamedMap<std::vector<double>> plot, hist;
  NamedMap<std::vector<XYPoint>> xy;
  plot.set(u"b", {3, 0.5});
  plot.set(u"a,b", {1e-7});
  plot.set(u"vacía", {});
  xy.set(u"di \"xy\"", {{1, 2}, {-0.5, 1e21}});
  hist.set(u"h", {7});
  // Rows go time series first, then x-y, then histograms, each in the map's insertion order, so b
  // comes before a,b. Time and histogram rows put the bare index in x. An empty series writes no
  // row.
  EXPECT_EQ(buildDataCsv(plot, xy, hist),
            "tipo,serie,indice,x,y\n"
            "tiempo,b,0,0,3.0\n"
            "tiempo,b,1,1,0.5\n"
            "tiempo,\"a,b\",0,0,1e-7\n"
            "fase,\"di \"\"xy\"\"\",0,1.0,2.0\n"
            "fase,\"di \"\"xy\"\"\",1,-0.5,1e+21\n"
            "histograma,h,0,0,7.0\n");
  // With no data at all, only the header is written.
  EXPECT_EQ(buildDataCsv({}, {}, {}), "tipo,serie,indice,x,y\n");
}

// Builds a row in field order: parameter value, repetition, completed flag, monitors.
ExperimentRow row(double value, std::int64_t run, bool completed, MonitorSnapshot monitors = {}) {
  return ExperimentRow{value, run, completed, std::move(monitors)};
}

// The monitor columns follow the order in which each name first appears across the rows: b, a, c.
// A row without a monitor shows a dash. Completed reads sí or no. The reals 0 and 2 gain .0, while
// the integer stays bare.
TEST(ExperimentTable, MonitorNamesInOrderOfFirstAppearanceAndDashesForUnsetOnes) {
  const std::vector<ExperimentRow> rows = {
      row(0, 1, true, {{u"b", Value::integer(1)}}),
      row(2.5, 2, false, {{u"a", Value::text(u"x")}, {u"b", Value::real(2)}}),
      row(5, 1, true, {{u"c", Value::boolean(true)}, {u"a", Value::text(u"y")}}),
  };
  EXPECT_EQ(experimentMonitorNames(rows), (std::vector<std::u16string>{u"b", u"a", u"c"}));
  const auto names = experimentMonitorNames(rows);
  EXPECT_EQ(experimentTableLine(rows[0], names), (std::vector<std::string>{"0.0", "1", "sí", "1", "—", "—"}));
  EXPECT_EQ(experimentTableLine(rows[1], names), (std::vector<std::string>{"2.5", "2", "no", "2.0", "x", "—"}));
  EXPECT_EQ(experimentTableLine(rows[2], names), (std::vector<std::string>{"5.0", "1", "sí", "—", "y", "True"}));
}

// Each line starts with the escaped parameter name. Completed is written as true or false, unlike
// the table. Monitor names and values are escaped like any field.
TEST(ExperimentCsv, FixedColumnsThenMonitorsEveryFieldEscaped) {
  const std::vector<ExperimentRow> rows = {
      row(0, 1, true),
      row(0.5, 2, false, {{u"m,1", Value::text(u"di \"no\"")}}),
  };
  EXPECT_EQ(buildExperimentCsv("tasa, natal", rows),
            "parametro,valor,repeticion,completo,\"m,1\"\n"
            "\"tasa, natal\",0.0,1,true,—\n"
            "\"tasa, natal\",0.5,2,false,\"di \"\"no\"\"\"\n");
  // Without rows there are no monitor columns, only the four fixed ones.
  EXPECT_EQ(buildExperimentCsv("p", {}), "parametro,valor,repeticion,completo\n");
  EXPECT_EQ(buildExperimentCsv("p", {row(1, 1, true)}), "parametro,valor,repeticion,completo\np,1.0,1,true\n");
}

TEST(ExportFileNames, PrefixStampAndExtension) {
  // Each name is a fixed prefix, the given stamp and the extension.
  EXPECT_EQ(dataCsvFileName("20260203_070509"), "trevalin_datos_20260203_070509.csv");
  EXPECT_EQ(chartImageFileName("20260203_070509"), "trevalin_grafico_20260203_070509.png");
  EXPECT_EQ(experimentCsvFileName("20260203_070509"), "trevalin_experimento_20260203_070509.csv");
}

}  // namespace
}  // namespace trevalin
