// trevalin-audio-gen --lame PATH --out ASSETS_DIR [--wav]
//
// Synthesises every piece of pieces.cpp and pipes it as WAV into `lame`, which writes
// ASSETS_DIR/<piece path>. Each file is written beside its place and renamed over it, so two
// builds running at once never leave half a file. --wav also keeps the WAV for listening.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/audio/pieces.h"
#include "tools/common/plain_command_line.h"

namespace fs = std::filesystem;
using namespace trevalin::audiogen;

namespace {

constexpr const char* kUsage = "uso: trevalin-audio-gen [--lame PROGRAMA] --out CARPETA_DE_ASSETS [--wav]\n";

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The encoder as the shell would find it: a path with a '/' as it stands, else through PATH.
bool findsProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    begin = end + 1;
  }
  return false;
}

bool encode(const std::string& lame, const std::string& wav, const fs::path& target) {
  const fs::path partial = target.string() + ".part";
  // Mono, 96 kbit/s: small files, and plenty for these sounds.
  const std::string command = quoted(lame) + " --quiet -m m -b 96 - " + quoted(partial.string());
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) return false;
  const bool written = std::fwrite(wav.data(), 1, wav.size(), pipe) == wav.size();
  const bool closed = pclose(pipe) == 0;
  std::error_code ec;
  if (!written || !closed || !fs::exists(partial, ec)) {
    fs::remove(partial, ec);
    return false;
  }
  fs::rename(partial, target, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const trevalin::tools::PlainArguments parsed =
      trevalin::tools::parsePlainArguments(args, {{"--lame", true}, {"--out", true}, {"--wav", false}});
  if (parsed.help) {
    std::cout << kUsage;
    return 0;
  }
  std::string why = parsed.error;
  if (why.empty() && !parsed.positional.empty()) why = "argumento de más \"" + parsed.positional[0] + "\"";
  if (why.empty() && !parsed.values.count("--out")) why = "falta --out";
  if (!why.empty()) {
    std::cerr << "trevalin-audio-gen: " << why << "\n" << kUsage;
    return 2;
  }
  const std::string lame = parsed.values.count("--lame") ? parsed.values.at("--lame") : "lame";
  const std::string out = parsed.values.at("--out");
  const bool keepWav = parsed.has("--wav");
  if (!findsProgram(lame)) {
    std::cerr << "trevalin-audio-gen: no se encuentra el codificador \"" << lame
              << "\" (indica otro con --lame PROGRAMA)\n";
    return 1;
  }
  // An encoder that ends early closes its pipe: the write then fails and is reported, rather
  // than the signal ending this program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  int failures = 0;
  for (const Piece& piece : allPieces()) {
    const fs::path target = fs::path(out) / piece.path;
    try {
      fs::create_directories(target.parent_path());
      const std::vector<double> samples = render(piece);
      const std::string wav = wavFile(samples);
      if (keepWav) {
        fs::path wavPath = target;
        wavPath.replace_extension(".wav");
        if (FILE* f = std::fopen(wavPath.c_str(), "wb")) {
          std::fwrite(wav.data(), 1, wav.size(), f);
          std::fclose(f);
        }
      }
      if (!encode(lame, wav, target)) {
        std::cerr << "trevalin-audio-gen: " << lame << " no pudo escribir " << target.string() << "\n";
        ++failures;
        continue;
      }
      std::cout << piece.path << ": " << samples.size() / 44100.0 << " s\n";
    } catch (const fs::filesystem_error& e) {
      std::cerr << "trevalin-audio-gen: " << piece.path << ": no se pudo escribir en "
                << e.path1().string() << "\n";
      ++failures;
    } catch (const std::exception& e) {
      std::cerr << "trevalin-audio-gen: " << piece.path << ": no se pudo hacer (" << e.what() << ")\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
