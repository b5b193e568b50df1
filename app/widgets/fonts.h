// The game's typefaces, registered once at start from the files the setup put on disk:
// Baloo 2 (400-800) from the assets, JetBrains Mono (500, 600, 700) and Noto Color Emoji from
// the system's font folders (or the assets, where a build bundles them).
//
// A face already known to the system's font database is not added twice. A face whose file
// is missing falls back quietly: its family is mapped to the system's general (or fixed)
// face, so text still shows and nothing is logged.
// Only Baloo 2's "latin" subset is registered: its "latin-ext" files carry the same family
// and weight without the basic letters and would shadow them. Spanish needs only "latin".
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace trevalin::platform {
class AssetBundle;
}

namespace trevalin {

struct FontFile {
  QString family;
  int weight;                // 100..900
  std::string assetPath;     // relative to the asset root; empty when only the system has it
  std::string systemPath;    // absolute; empty when only the assets have it
};

// Every file the game wants, interface faces first.
const std::vector<FontFile>& fontFiles();

struct FontRegistration {
  QStringList added;         // files added to the font database now, as paths
  QStringList fromSystem;    // "family weight" entries the system already had
  QStringList missing;       // "family weight" entries with no file anywhere
  QStringList substituted;   // families mapped to a system face because none of theirs loaded
};

// Registers `files` (by default fontFiles()). `assets` may be null. Registering again adds
// nothing new.
FontRegistration registerFonts(const platform::AssetBundle* assets);
FontRegistration registerFonts(const platform::AssetBundle* assets, const std::vector<FontFile>& files);

// Code is drawn one glyph per character: the code face joins "==", "!=", "->" and the like into
// single bars and arrows, and a child learning the language must be able to count the signs.
// Qt offers no switch for one font feature, so text in this font skips shaping altogether; for
// the Latin letters, digits and signs of code nothing else changes (the face is monospaced and
// has no kerning). The one cost: an emoji sequence (a skin tone, a joined family) typed into
// code shows as its parts.
void drawWithoutLigatures(QFont& font);

// True when the font database holds an upright face of `family` at `weight`.
bool hasFontFace(const QString& family, int weight);

}  // namespace trevalin
