#include "tools/common/tool_command_line.h"

#include <QStringList>
#include <cstdio>

namespace trevalin::tools {
namespace {

// Qt names the program "<executable_name>" while no application object exists.
QString usage(const QCommandLineParser& parser, const ToolArguments& tool) {
  QString text = parser.helpText();
  text.replace(QStringLiteral("<executable_name>"), tool.name);
  return text;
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
  if (!parser.parse(args)) return fail(parser, tool, parser.errorText());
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
