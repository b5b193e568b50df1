// Every program of the project reads its command line by the same rules: --help prints the
// usage and ends with 0, needing no display; an unknown option, an option without its value or
// a wrong count of arguments ends with 2 and says why, in Spanish; a failure to do the work
// (nothing to show the window on, a file that cannot be written) ends with 1 and says what
// failed; no option is ever taken for a file name (nothing is written in the folder the
// program runs in).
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
    const char* says;  // in the output for 0, in the error stream otherwise
  } cases[] = {
      {"trevalin", {"--help"}, 0, "uso: trevalin"},
      {"trevalin", {}, 1, "trevalin: no se puede abrir la ventana: no hay una pantalla disponible"},
      {"trevalin", {"-h"}, 0, "--version"},
      {"trevalin", {"--version"}, 0, "trevalin " TREVALIN_VERSION "\n"},
      {"trevalin-shot", {"--help"}, 0, "uso: trevalin-shot [opciones] SALIDA.png"},
      {"trevalin-shot", {}, 2, "falta un argumento"},
      {"trevalin-shot", {"--bogus", "a.png"}, 2, "opción desconocida: 'bogus'"},
      {"trevalin-shot", {"-x.png"}, 2, "opción desconocida: 'x.png'"},
      {"trevalin-shot", {"a.png", "b.png"}, 2, "argumento de más: b.png"},
      {"trevalin-shot", {"a.png", "--screen"}, 2, "--screen necesita un valor"},
      {"trevalin-shot", {"/proc/no-se-escribe.png"}, 1, "trevalin-shot: no se pudo escribir /proc/no-se-escribe.png"},
      {"trevalin-shot", {"a.png", "--size", "grande"}, 2, "--size"},
      {"trevalin-shot", {"--help-all", "a.png"}, 2, "'help-all'"},
      {"trevalin-sprites", {"--help"}, 0, "--icon-dir"},
      {"trevalin-sprites", {"--sprites"}, 2, "sprites"},
      {"trevalin-sprites", {"sobra"}, 2, "argumento de más: sobra"},
      {"trevalin-sprites", {"--sprites", "s", "--images", "i"}, 2, "--sheet"},
      {"trevalin-sprites", {"--sprites", "/nonexistent", "--images", "i", "--sheet", "h.png"}, 1,
       "trevalin-sprites: /nonexistent/palette.txt: no se pudo leer"},
      {"trevalin-theme-gallery", {"--help"}, 0, "SALIDA.png"},
      {"trevalin-theme-gallery", {"-o", "x.png"}, 2, "opción desconocida: 'o'"},
      {"trevalin-theme-gallery", {"/proc/no.png"}, 1, "trevalin-theme-gallery: no se pudo escribir /proc/no.png"},
      {"trevalin-hole-shot", {"--help"}, 0, "CARPETA"},
      {"trevalin-hole-shot", {}, 2, "falta un argumento"},
      {"trevalin-hole-shot", {"/proc"}, 1, "trevalin-hole-shot: no se pudo escribir /proc/"},
      {"trevalin-hole-shot", {"/nonexistent"}, 1, "trevalin-hole-shot: la carpeta /nonexistent no existe"},
      {"trevalin-audio-check", {"--help"}, 0, "--notes-only"},
      {"trevalin-audio-check", {"--loud"}, 2, "'loud'"},
      {"trevalin-audio-gen", {"--help"}, 0, "--out"},
      {"trevalin-audio-gen", {"--out"}, 2, "--out necesita un valor"},
      {"trevalin-audio-gen", {"--lame", "lame"}, 2, "falta --out"},
      {"trevalin-audio-gen", {"--out", "x", "sobra"}, 2, "argumento de más \"sobra\""},
      {"trevalin-audio-gen", {"--wav=sí", "--out", "x"}, 2, "--wav no lleva valor"},
      {"trevalin-audio-gen", {"--out="}, 2, "--out necesita un valor"},
      {"trevalin-audio-gen", {"--out", ""}, 2, "--out necesita un valor"},
      {"trevalin-audio-gen", {"--lame", "/nonexistent", "--out", "x"}, 1,
       "trevalin-audio-gen: no se encuentra el codificador \"/nonexistent\""},
      {"trevalin-run", {"--help"}, 0, "uso: trevalin-run"},
      {"trevalin-run", {"render", "-x"}, 2, "opción desconocida \"-x\""},
      {"trevalin-run", {"run", "--seed"}, 2, "--seed necesita un valor"},
      {"trevalin-run", {"run", "p.json", "--max-steps", "-5"}, 2,
       "--max-steps necesita un número de pasos de 0 en adelante, no \"-5\""},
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
