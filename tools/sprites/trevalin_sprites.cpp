// Turns the text sprites into the game's PNG pictures and a contact sheet for review.
//
//   trevalin-sprites --sprites DIR --images DIR --sheet FILE
//
// Reads DIR/palette.txt and every DIR/*.sprite (a name starting with '_' is a base that other
// sprites build on, not a picture of its own). Every picture of the image catalogue must have
// its sprite and every picture sprite must be in the catalogue; each is upscaled, nearest
// neighbour, to the size its largest use needs. Exits non-zero with a message on any fault,
// so a broken sprite stops the build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <string>

#include "app/data/image_catalog.h"
#include "tools/sprites/sprite_format.h"
#include "tools/sprites/sprite_render.h"

namespace {

using namespace trevalin;

struct Options {
  QString spritesDir;
  QString imagesDir;
  QString sheetPath;
};

int usage() {
  std::fprintf(stderr, "usage: trevalin-sprites --sprites DIR --images DIR --sheet FILE\n");
  return 2;
}

std::string readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw sprites::SpriteError(path.toStdString() + ": cannot be read");
  return file.readAll().toStdString();
}

std::map<std::string, sprites::SpriteSource> readSources(const QString& dir, const sprites::NamedColours& named) {
  std::map<std::string, sprites::SpriteSource> sources;
  const QFileInfoList files = QDir(dir).entryInfoList({"*.sprite"}, QDir::Files, QDir::Name);
  for (const QFileInfo& info : files) {
    const std::string name = info.completeBaseName().toStdString();
    sources.emplace(name, sprites::parseSprite(readFile(info.filePath()), name, info.filePath().toStdString(), named));
  }
  return sources;
}

// Every catalogue picture has a sprite and every picture sprite is in the catalogue.
void checkAgainstCatalogue(const std::map<std::string, sprites::Sprite>& drawn) {
  std::string faults;
  for (const auto& spec : images::imageCatalog()) {
    if (!drawn.count(images::imageName(spec.path))) faults += "  no sprite for " + std::string(spec.path) + "\n";
  }
  for (const auto& [name, sprite] : drawn) {
    if (name.front() == '_') continue;
    if (!images::findImage("assets/images/" + name + ".png")) {
      faults += "  " + name + ".sprite is not a picture of the game (bases start with '_')\n";
    }
  }
  if (!faults.empty()) throw sprites::SpriteError("sprites and image catalogue disagree:\n" + faults);
}

int run(const Options& options) {
  const sprites::NamedColours named = sprites::parseNamedColours(
      readFile(options.spritesDir + "/palette.txt"), (options.spritesDir + "/palette.txt").toStdString());
  const auto drawn = sprites::composeSprites(readSources(options.spritesDir, named));
  checkAgainstCatalogue(drawn);

  QDir().mkpath(options.imagesDir);
  std::vector<const sprites::Sprite*> sheet;
  for (const auto& spec : images::imageCatalog()) {
    const sprites::Sprite& sprite = drawn.at(images::imageName(spec.path));
    const int scale = sprites::upscaleFor(sprite.width, sprite.height, spec.boxWidth, spec.boxHeight,
                                          images::kDevicePixelRatio);
    const QString out = options.imagesDir + "/" + QString::fromStdString(sprite.name) + ".png";
    if (!sprites::savePngAtomically(sprites::renderSprite(sprite, scale), out)) {
      throw sprites::SpriteError(out.toStdString() + ": cannot be written");
    }
    sheet.push_back(&sprite);
  }
  QDir().mkpath(QFileInfo(options.sheetPath).path());
  if (!sprites::savePngAtomically(sprites::contactSheet(sheet), options.sheetPath)) {
    throw sprites::SpriteError(options.sheetPath.toStdString() + ": cannot be written");
  }
  std::printf("trevalin-sprites: %zu pictures in %s, contact sheet %s\n", sheet.size(),
              qPrintable(options.imagesDir), qPrintable(options.sheetPath));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    if (flag == "--sprites") {
      options.spritesDir = value;
    } else if (flag == "--images") {
      options.imagesDir = value;
    } else if (flag == "--sheet") {
      options.sheetPath = value;
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0 || options.spritesDir.isEmpty() || options.imagesDir.isEmpty() || options.sheetPath.isEmpty()) {
    return usage();
  }
  try {
    return run(options);
  } catch (const sprites::SpriteError& e) {
    std::fprintf(stderr, "trevalin-sprites: %s\n", e.what());
    return 1;
  }
}
