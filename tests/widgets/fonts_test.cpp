/*
 * Tests font registration: a face whose file cannot be found is reported and falls back to the
 * system face, the code and emoji families come from the system, every code style draws joinable
 * signs one by one, the interface weights load from the source tree only once, and emoji with a
 * presentation selector render in colour. The tests call registerFonts on the process-wide font
 * database, so a later call sees the faces that an earlier one added.
 */
#include "app/widgets/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/platform/asset_bundle.h"
#include "app/theme.h"
#include "fakes/fake_asset_bundle.h"
#include "widgets/code_signs.h"
#include "test_folders.h"

namespace trevalin {
namespace {

// Assets from the source tree, as the developer build finds them.
class SourceAssets : public platform::AssetBundle {
 public:
  std::optional<std::string> readText(const std::string&) override { return std::nullopt; }
  // Returns the normalized path under the source root when the file exists, and an empty string
  // otherwise, which callers read as "not found".
  std::string filePath(const std::string& relativePath) const override {
    const std::filesystem::path p = std::filesystem::path(trevalin::testing::sourceRootDir()) / relativePath;
    return std::filesystem::exists(p) ? p.lexically_normal().string() : std::string();
  }
};

TEST(Fonts, AMissingFileFallsBackQuietlyToASystemFace) {
  fakes::FakeAssetBundle assets;  // knows no file
  // Neither path in this entry resolves, so the face is reported missing by family and weight
  // ("... 400") and its family by name alone as substituted.
  const std::vector<FontFile> files = {{"Trevalin Sin Archivo", 400, "assets/fonts/none.woff2", "/nonexistent/x.ttf"}};
  const FontRegistration r = registerFonts(&assets, files);
  EXPECT_TRUE(r.added.isEmpty());
  EXPECT_EQ(r.missing, QStringList{"Trevalin Sin Archivo 400"});
  EXPECT_EQ(r.substituted, QStringList{"Trevalin Sin Archivo"});
  // Comparing the resolved families shows the unknown name maps to the system's general font and
  // not to some other installed face.
  EXPECT_EQ(QFontInfo(QFont("Trevalin Sin Archivo")).family(),
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
}

TEST(Fonts, CodeFaceAndEmojiComeFromTheSystemPackages) {
  // No asset bundle is given, so the code faces and the emoji family checked below must come from
  // the system.
  registerFonts(nullptr);
  for (int weight : {500, 600, 700}) EXPECT_TRUE(hasFontFace(kCodeFamily, weight)) << weight;
  EXPECT_TRUE(QFontDatabase::families().contains(kEmojiFamily));
  QFont mono = monoStyle().font();
  EXPECT_EQ(QFontInfo(mono).family(), "JetBrains Mono");
}

TEST(Fonts, CodeIsDrawnSignBySignInEveryCodeStyle) {
  registerFonts(nullptr);
  const struct {
    const char* name;
    QFont font;
  } fonts[] = {
      {"code", monoStyle().font()},
      {"block label", blockTextStyle("control").font()},
      {"bold hole text", monoStyle().withSize(11).withWeight(700).font()},
      {"fractional size", monoStyle().withSize(12.5).font()},
      {"panel figures", makeFont(kCodeFamily, 600, 13)},
  };
  for (const auto& f : fonts) {
    ASSERT_EQ(QFontInfo(f.font).family(), "JetBrains Mono") << f.name;
    for (const QString& signs : testing::kJoinableSigns)
      EXPECT_TRUE(testing::drawsSignBySign(f.font, signs)) << f.name << ": " << signs.toStdString();
  }
  // The same check sees the face's ligatures where shaping is left on.
  QFont shaped = monoStyle().font();
  // PreferDefault turns shaping back on, so the face may join "==" into a ligature; the advance
  // check shows the joined glyph keeps the width of two "=" signs, so width alone cannot reveal
  // the join.
  shaped.setStyleStrategy(QFont::PreferDefault);
  EXPECT_FALSE(testing::drawsSignBySign(shaped, "=="));
  EXPECT_EQ(QFontMetricsF(shaped).horizontalAdvance("=="), 2 * QFontMetricsF(shaped).horizontalAdvance("="));
  // The interface face is shaped as usual.
  EXPECT_FALSE(makeFont(kInterfaceFamily, 400, 14).styleStrategy() & QFont::PreferNoShaping);
}

TEST(Fonts, InterfaceFaceLoadsEveryWeightFromTheAssetsOnce) {
  SourceAssets assets;
  // An empty path means the font was never fetched into the tree, so the test is skipped rather
  // than failed.
  if (assets.filePath("assets/fonts/baloo-2/baloo-2-latin-400-normal.woff2").empty())
    GTEST_SKIP() << "the setup has not fetched Baloo 2 into assets/fonts";
  registerFonts(&assets);
  for (int weight : {400, 500, 600, 700, 800}) EXPECT_TRUE(hasFontFace(kInterfaceFamily, weight)) << weight;
  QFont bold = makeFont(kInterfaceFamily, 700, 16);
  EXPECT_EQ(QFontInfo(bold).family(), "Baloo 2");
  EXPECT_EQ(QFontInfo(bold).weight(), 700);

  // Registering the same bundle again must add nothing and miss nothing.
  const FontRegistration again = registerFonts(&assets);
  EXPECT_TRUE(again.added.isEmpty());
  EXPECT_TRUE(again.missing.isEmpty());
}

// Emoji written with the presentation selector have a plain glyph in system faces too; in the
// interface face they are drawn from the colour face like every other emoji.
TEST(Fonts, EmojiWithThePresentationSelectorAreDrawnInColour) {
  SourceAssets assets;
  registerFonts(&assets);
  for (const QString& emoji : {QStringLiteral("✏️"), QStringLiteral("▶️"), QStringLiteral("🧭")}) {
    SCOPED_TRACE(emoji.toStdString());
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(makeFont(kInterfaceFamily, 700, 24));
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, emoji);
    p.end();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)).hslSaturationF() > 0.4f) ++coloured;
    EXPECT_GT(coloured, 20);
  }
}

}  // namespace
}  // namespace trevalin
