/*
 * Answers --help and --version before Qt starts, printing to standard output and returning exit
 * status 0; any other line returns nullopt so the game starts.
 */
#include "runner/host_command_line.h"

#include <cstdio>
#include <cstring>

namespace trevalin::host {
namespace {

constexpr const char* kHelp =
    "uso: trevalin [--help] [--version] [opciones de Qt, como -platform offscreen]\n"
    "\n"
    "Trevalin: un juego para aprender a programar en Python con bloques.\n"
    "\n"
    "  -h, --help      muestra esta ayuda\n"
    "  -v, --version   muestra la versión\n"
    "\n"
    "El progreso se guarda en $XDG_CONFIG_HOME/trevalin/preferences.json\n"
    "(~/.config/trevalin/ si no está definido; $TREVALIN_CONFIG_DIR elige otra carpeta).\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
  // Scanning starts at 1, past the program name, and the first matching flag wins: "-v -h" prints
  // only the version.
  for (int i = 1; i < argc; ++i) {
    // Arguments after "--" are never inspected, so "trevalin -- --help" starts the game.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::printf("trevalin %s\n", TREVALIN_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace trevalin::host
