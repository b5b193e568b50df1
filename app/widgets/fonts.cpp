/*
 * Registers the game's font files with Qt's font database, in list order, adding each path at most
 * once per process. For each file it finds a path (the asset bundle first, then the system path if
 * that file exists), counts a path added earlier as loaded, leaves faces the database already
 * holds, and adds the rest. Each file lands in one of the result's lists. Afterwards, any family
 * none of whose files loaded, except the emoji family, is mapped to the system's fixed face for
 * the code family or its general face for the others.
 */
#include "app/widgets/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <map>

#include "app/platform/asset_bundle.h"
#include "app/theme.h"

namespace trevalin {
namespace {

std::string balooPath(int weight) {
  // Example: weight 600 gives "assets/fonts/baloo-2/baloo-2-latin-600-normal.woff2".
  return "assets/fonts/baloo-2/baloo-2-latin-" + std::to_string(weight) + "-normal.woff2";
}

FontFile jetBrains(int weight, const char* style) {
  // The same file name is looked for under the assets and under the system's folder, so either
  // place serves.
  const std::string file = std::string("JetBrainsMono-") + style + ".ttf";
  return {kCodeFamily, weight, "assets/fonts/jetbrains-mono/" + file,
          "/usr/share/fonts/truetype/jetbrains-mono/" + file};
}

// Files added to the database by this process, so a second registration adds nothing.
QSet<QString>& addedPaths() {
  // A function-local static: it outlives each call and is shared by every registration in the
  // process.
  static QSet<QString> paths;
  return paths;
}

QString describe(const FontFile& f) { return QStringLiteral("%1 %2").arg(f.family).arg(f.weight); }

// The file to load for `f`: the asset first, then the system's copy.
QString locate(const FontFile& f, const platform::AssetBundle* assets) {
  if (assets && !f.assetPath.empty()) {
    const std::string path = assets->filePath(f.assetPath);
    // An empty answer from the bundle falls through to the system copy.
    if (!path.empty()) return QString::fromStdString(path);
  }
  // The system path counts only when the file is there.
  if (!f.systemPath.empty() && QFile::exists(QString::fromStdString(f.systemPath)))
    return QString::fromStdString(f.systemPath);
  return {};
}

}  // namespace

const std::vector<FontFile>& fontFiles() {
  static const std::vector<FontFile> files = {
      {kInterfaceFamily, 400, balooPath(400), {}},
      {kInterfaceFamily, 500, balooPath(500), {}},
      {kInterfaceFamily, 600, balooPath(600), {}},
      {kInterfaceFamily, 700, balooPath(700), {}},
      {kInterfaceFamily, 800, balooPath(800), {}},
      jetBrains(500, "Medium"),
      jetBrains(600, "SemiBold"),
      jetBrains(700, "Bold"),
      {kEmojiFamily, 400, "assets/fonts/noto-color-emoji/NotoColorEmoji.ttf",
       "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
  };
  return files;
}

void drawWithoutLigatures(QFont& font) {
  // ORs the flag in, so the font's other style strategy flags are kept.
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
}

bool hasFontFace(const QString& family, int weight) {
  // An unknown family returns false before its styles are read; below, only upright styles at
  // exactly `weight` count.
  if (!QFontDatabase::families().contains(family)) return false;
  for (const QString& style : QFontDatabase::styles(family))
    if (!QFontDatabase::italic(family, style) && QFontDatabase::weight(family, style) == weight) return true;
  return false;
}

FontRegistration registerFonts(const platform::AssetBundle* assets) { return registerFonts(assets, fontFiles()); }

FontRegistration registerFonts(const platform::AssetBundle* assets, const std::vector<FontFile>& files) {
  FontRegistration result;
  std::map<QString, bool> familyLoaded;  // family -> at least one face available
  for (const FontFile& f : files) {
    // operator[] starts each family at false, so a family whose files all fail stays false for the
    // substitution pass.
    bool& loaded = familyLoaded[f.family];
    const QString path = locate(f, assets);
    // Checked before hasFontFace: a face this process added is in the database too and would
    // otherwise be reported as the system's.
    if (!path.isEmpty() && addedPaths().contains(path)) {
      loaded = true;
      continue;
    }
    if (hasFontFace(f.family, f.weight)) {
      result.fromSystem << describe(f);
      loaded = true;
      continue;
    }
    // addApplicationFont returns -1 when the file cannot be loaded.
    if (path.isEmpty() || QFontDatabase::addApplicationFont(path) < 0) {
      result.missing << describe(f);
      continue;
    }
    addedPaths().insert(path);
    result.added << path;
    loaded = true;
  }
  // A family with no face at all stands in for a system face instead of a slow, noisy lookup.
  for (const auto& [family, loaded] : familyLoaded) {
    if (loaded || family == kEmojiFamily) continue;
    // Example: if no code face loaded, the code family is mapped to the system's fixed-width face.
    const auto kind = family == kCodeFamily ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont;
    QFont::insertSubstitution(family, QFontDatabase::systemFont(kind).family());
    result.substituted << family;
  }
  return result;
}

}  // namespace trevalin
