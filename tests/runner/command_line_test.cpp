// Every program of the project reads its command line by the same rules: --help prints the
// usage and ends with 0, needing no display; an unknown option, an option without its value or
// a wrong count of arguments ends with 2 and says why; no option is ever taken for a file name
// (nothing is written in the folder the program runs in).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "test_folders.h"

namespace trevalin {
namespace {

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
  QStringList leftBehind;  // files the program wrote in its working folder
};

// Runs a program of the build with no display at all, in an empty folder.
Outcome runProgram(const QString& program, const QStringList& args) {
  QTemporaryDir folder;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder.path());
  process.start(QString::fromStdString(testing::binaryDir()) + "/" + program, args);
  Outcome outcome;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(2000);
    return outcome;
  }
  outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  outcome.out = QString::fromUtf8(process.readAllStandardOutput());
  outcome.err = QString::fromUtf8(process.readAllStandardError());
  outcome.leftBehind = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  return outcome;
}

TEST(CommandLines, HelpUnknownOptionsMissingValuesAndArgumentCountsOfEveryProgram) {
  const struct {
    const char* program;
    QStringList args;
    int exitCode;
    const char* says;  // in the output for 0, in the error stream for 2
  } cases[] = {
      {"trevalin", {"--help"}, 0, "uso: trevalin"},
      {"trevalin", {"-h"}, 0, "--version"},
      {"trevalin", {"--version"}, 0, "trevalin " TREVALIN_VERSION "\n"},
      {"trevalin-shot", {"--help"}, 0, "SALIDA.png"},
      {"trevalin-shot", {}, 2, "falta un argumento"},
      {"trevalin-shot", {"--bogus", "a.png"}, 2, "'bogus'"},
      {"trevalin-shot", {"-x.png"}, 2, "'x.png'"},
      {"trevalin-shot", {"a.png", "b.png"}, 2, "argumento de más: b.png"},
      {"trevalin-shot", {"a.png", "--screen"}, 2, "screen"},
      {"trevalin-shot", {"a.png", "--size", "grande"}, 2, "--size"},
      {"trevalin-shot", {"--help-all", "a.png"}, 2, "'help-all'"},
      {"trevalin-sprites", {"--help"}, 0, "--icon-dir"},
      {"trevalin-sprites", {"--sprites"}, 2, "sprites"},
      {"trevalin-sprites", {"sobra"}, 2, "argumento de más: sobra"},
      {"trevalin-sprites", {"--sprites", "s", "--images", "i"}, 2, "--sheet"},
      {"trevalin-theme-gallery", {"--help"}, 0, "SALIDA.png"},
      {"trevalin-theme-gallery", {"-o", "x.png"}, 2, "'o'"},
      {"trevalin-hole-shot", {"--help"}, 0, "CARPETA"},
      {"trevalin-hole-shot", {}, 2, "falta un argumento"},
      {"trevalin-audio-check", {"--help"}, 0, "--notes-only"},
      {"trevalin-audio-check", {"--loud"}, 2, "'loud'"},
      {"trevalin-audio-gen", {"--help"}, 0, "--out"},
      {"trevalin-audio-gen", {"--out"}, 2, "--out necesita un valor"},
      {"trevalin-audio-gen", {"--lame", "lame"}, 2, "falta --out"},
      {"trevalin-audio-gen", {"--out", "x", "sobra"}, 2, "argumento de más \"sobra\""},
      {"trevalin-audio-gen", {"--wav=sí", "--out", "x"}, 2, "--wav no lleva valor"},
      {"trevalin-run", {"--help"}, 0, "uso: trevalin-run"},
      {"trevalin-run", {"render", "-x"}, 2, "opción desconocida \"-x\""},
      {"trevalin-run", {"run", "--seed"}, 2, "--seed necesita un valor"},
  };
  for (const auto& c : cases) {
    const QString line = QString("%1 %2").arg(c.program, c.args.join(' '));
    SCOPED_TRACE(line.toStdString());
    const Outcome outcome = runProgram(c.program, c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
    const QString& said = c.exitCode == 0 ? outcome.out : outcome.err;
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
    if (c.exitCode != 0) {
      EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
    }
    EXPECT_TRUE(outcome.leftBehind.isEmpty()) << outcome.leftBehind.join(", ").toStdString();
  }
}

}  // namespace
}  // namespace trevalin
