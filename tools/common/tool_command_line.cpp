#include "tools/common/tool_command_line.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace trevalin::tools {
namespace {

// Qt names the program "<executable_name>" while no application object exists, and writes
// its headings in English whatever the language (no translation can load before the
// application object): both are ours here.
QString usage(const QCommandLineParser& parser, const ToolArguments& tool) {
  QString text = parser.helpText();
  text.replace(QStringLiteral("<executable_name>"), tool.name);
  text.replace(QRegularExpression(QStringLiteral("^Usage: ")), QStringLiteral("uso: "));
  text.replace(QStringLiteral(" [options]"), QStringLiteral(" [opciones]"));
  text.replace(QRegularExpression(QStringLiteral("^Options:$"), QRegularExpression::MultilineOption),
               QStringLiteral("Opciones:"));
  text.replace(QRegularExpression(QStringLiteral("^Arguments:$"), QRegularExpression::MultilineOption),
               QStringLiteral("Argumentos:"));
  return text;
}

// The reason of a line Qt's parser refused, in Spanish: Qt's own text is English.
QString parseErrorText(const QCommandLineParser& parser) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    QStringList quoted;
    for (const QString& name : unknown) quoted << QStringLiteral("'%1'").arg(name);
    return (unknown.size() == 1 ? QStringLiteral("opción desconocida: ") : QStringLiteral("opciones desconocidas: ")) +
           quoted.join(QStringLiteral(", "));
  }
  const QString error = parser.errorText();
  const QRegularExpressionMatch missing =
      QRegularExpression(QStringLiteral("^Missing value after '(.*)'\\.$")).match(error);
  if (missing.hasMatch()) return QStringLiteral("%1 necesita un valor").arg(missing.captured(1));
  const QRegularExpressionMatch unexpected =
      QRegularExpression(QStringLiteral("^Unexpected value after '(.*)'\\.$")).match(error);
  if (unexpected.hasMatch()) return QStringLiteral("%1 no lleva valor").arg(unexpected.captured(1));
  return QStringLiteral("no se entiende la línea de órdenes (%1)").arg(error);
}

int fail(const QCommandLineParser& parser, const ToolArguments& tool, const QString& reason) {
  std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(tool.name), qPrintable(reason), qPrintable(usage(parser, tool)));
  return kExitBadArguments;
}

}  // namespace

std::optional<int> parseToolArguments(QCommandLineParser& parser, const ToolArguments& tool, int argc, char** argv) {
  parser.setApplicationDescription(tool.description);
  // Our own, not Qt's addHelpOption(): that one also brings --help-all, which a tool would
  // read as "no option" and go on to run.
  const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("Muestra esta ayuda."));
  parser.addOption(help);
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(args)) return fail(parser, tool, parseErrorText(parser));
  if (parser.isSet(help)) {
    std::fputs(qPrintable(usage(parser, tool)), stdout);
    return 0;
  }
  const auto count = parser.positionalArguments().size();
  if (count < tool.minPositional) return fail(parser, tool, QStringLiteral("falta un argumento"));
  if (count > tool.maxPositional) {
    return fail(parser, tool, QStringLiteral("argumento de más: %1").arg(parser.positionalArguments().at(tool.maxPositional)));
  }
  return std::nullopt;
}

}  // namespace trevalin::tools
