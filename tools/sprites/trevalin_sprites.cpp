// Turns the text sprites into the game's PNG pictures and a contact sheet for review.
//
//   trevalin-sprites --sprites DIR --images DIR --sheet FILE [--icon NAME --icon-dir DIR]
//
// --icon also draws the application's icon from picture NAME, centred on a transparent square
// at each size the desktop asks for (DIR/icon-64.png, icon-128.png, icon-256.png).
//
// Reads DIR/palette.txt and every DIR/*.sprite (a name starting with '_' is a base that other
// sprites build on, not a picture of its own). Every picture of the image catalogue must have
// its sprite and every picture sprite must be in the catalogue; each is upscaled, nearest
// neighbour, to the size its largest use needs. Exits non-zero with a message on any fault,
// so a broken sprite stops the build.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "app/data/image_catalog.h"
#include "tools/sprites/sprite_format.h"
#include "tools/common/tool_command_line.h"
#include "tools/sprites/sprite_render.h"

namespace {

using namespace trevalin;

struct Options {
  QString spritesDir;
  QString imagesDir;
  QString sheetPath;
  QString iconName;
  QString iconDir;
};

// The sizes of the desktop's icon theme that the package installs.
constexpr int kIconSizes[] = {64, 128, 256};

// The picture at the largest whole scale that leaves a sixteenth of the square free around it.
QImage iconAt(const sprites::Sprite& sprite, int side) {
  const int room = side - 2 * (side / 16);
  const int scale = std::max(1, std::min(room / sprite.width, room / sprite.height));
  const QImage picture = sprites::renderSprite(sprite, scale);
  QImage icon(side, side, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  const int left = (side - picture.width()) / 2, top = (side - picture.height()) / 2;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) icon.setPixel(left + x, top + y, picture.pixel(x, y));
  }
  return icon;
}

void writeIcons(const std::map<std::string, sprites::Sprite>& drawn, const Options& options) {
  const auto it = drawn.find(options.iconName.toStdString());
  if (it == drawn.end()) throw sprites::SpriteError(options.iconName.toStdString() + ": no hay ese dibujo para el icono");
  QDir().mkpath(options.iconDir);
  for (const int side : kIconSizes) {
    const QString out = QStringLiteral("%1/icon-%2.png").arg(options.iconDir).arg(side);
    if (!sprites::savePngAtomically(iconAt(it->second, side), out)) {
      throw sprites::SpriteError(out.toStdString() + ": no se pudo escribir");
    }
  }
}

std::string readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw sprites::SpriteError(path.toStdString() + ": no se pudo leer");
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
    if (!drawn.count(images::imageName(spec.path))) faults += "  no hay sprite para " + std::string(spec.path) + "\n";
  }
  for (const auto& [name, sprite] : drawn) {
    if (name.front() == '_') continue;
    if (!images::findImage("assets/images/" + name + ".png")) {
      faults += "  " + name + ".sprite no es un dibujo del juego (las bases empiezan con '_')\n";
    }
  }
  if (!faults.empty()) throw sprites::SpriteError("los sprites y el catálogo de imágenes no coinciden:\n" + faults);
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
      throw sprites::SpriteError(out.toStdString() + ": no se pudo escribir");
    }
    sheet.push_back(&sprite);
  }
  QDir().mkpath(QFileInfo(options.sheetPath).path());
  if (!sprites::savePngAtomically(sprites::contactSheet(sheet), options.sheetPath)) {
    throw sprites::SpriteError(options.sheetPath.toStdString() + ": no se pudo escribir");
  }
  if (!options.iconName.isEmpty()) writeIcons(drawn, options);
  std::printf("trevalin-sprites: %zu dibujos en %s, hoja de contactos %s\n", sheet.size(),
              qPrintable(options.imagesDir), qPrintable(options.sheetPath));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  const QCommandLineOption spritesOption("sprites", "La carpeta de los sprites y de palette.txt.", "CARPETA");
  const QCommandLineOption imagesOption("images", "La carpeta donde se escriben los PNG.", "CARPETA");
  const QCommandLineOption sheetOption("sheet", "La hoja de contactos que se escribe.", "ARCHIVO");
  const QCommandLineOption iconOption("icon", "El dibujo del que sale el icono de la aplicación.", "NOMBRE");
  const QCommandLineOption iconDirOption("icon-dir", "La carpeta de los iconos (icon-64.png, ...).", "CARPETA");
  parser.addOptions({spritesOption, imagesOption, sheetOption, iconOption, iconDirOption});
  const trevalin::tools::ToolArguments tool{"trevalin-sprites", "Dibuja los PNG del juego a partir de sus sprites de texto.", 0, 0};
  if (const auto status = trevalin::tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  const Options options{parser.value(spritesOption), parser.value(imagesOption), parser.value(sheetOption),
                        parser.value(iconOption), parser.value(iconDirOption)};
  if (options.spritesDir.isEmpty() || options.imagesDir.isEmpty() || options.sheetPath.isEmpty() ||
      options.iconName.isEmpty() != options.iconDir.isEmpty()) {
    std::fprintf(stderr, "trevalin-sprites: hacen falta --sprites, --images y --sheet (y --icon con --icon-dir)\n");
    return trevalin::tools::kExitBadArguments;
  }
  try {
    return run(options);
  } catch (const sprites::SpriteError& e) {
    std::fprintf(stderr, "trevalin-sprites: %s\n", e.what());
    return 1;
  }
}
