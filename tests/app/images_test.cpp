// The game's pictures as the screens will load them: every name the code uses is a picture
// of the catalogue, and every picture of the catalogue is on disk, decodes, has a transparent
// background and is large enough for the largest box it is drawn in.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/data/image_catalog.h"
#include "test_assets.h"
#include "test_folders.h"

namespace trevalin::images {
namespace {

namespace fs = std::filesystem;

fs::path repoRoot() { return fs::path(trevalin::testing::sourceRootDir()); }

QImage load(std::string_view path) {
  return QImage(QString::fromStdString(trevalin::testing::assetFile(std::string(path)).string()));
}

TEST(ImageCatalogue, NamesEveryPictureOnceUnderAssetsImages) {
  std::set<std::string_view> seen;
  for (const ImageSpec& spec : imageCatalog()) {
    EXPECT_TRUE(seen.insert(spec.path).second) << "twice: " << spec.path;
    EXPECT_EQ(spec.path.rfind("assets/images/", 0), 0u) << spec.path;
    EXPECT_TRUE(spec.boxWidth > 0 || spec.boxHeight > 0) << spec.path;
    EXPECT_EQ(findImage(spec.path), &spec);
  }
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(findImage("assets/images/oveja_icono.png"), nullptr);
}

TEST(ImageCatalogue, MasterChestPictureFollowsTheVariantAndFallsBackToA) {
  const struct { const char* variant; bool opened; std::string_view picture; } cases[] = {
      {"a", false, kCofreCerradoMaestroA}, {"b", false, kCofreCerradoMaestroB}, {"c", false, kCofreCerradoMaestroC},
      {"a", true, kCofreAbiertoMaestroA},  {"b", true, kCofreAbiertoMaestroB},  {"c", true, kCofreAbiertoMaestroC},
      {"", true, kCofreAbiertoMaestroA},   {"z", false, kCofreCerradoMaestroA},
  };
  for (const auto& c : cases) EXPECT_EQ(masterChestPicture(c.variant, c.opened), c.picture) << c.variant;
  EXPECT_EQ(imageName(kLoboIconoGris), "lobo_icono_gris");
}

TEST(Pictures, EveryPictureDecodesWithATransparentBackgroundAtTheSizeItsLargestUseNeeds) {
  for (const ImageSpec& spec : imageCatalog()) {
    SCOPED_TRACE(std::string(spec.path));
    const QImage image = load(spec.path);
    ASSERT_FALSE(image.isNull()) << "missing or undecodable";
    ASSERT_TRUE(image.hasAlphaChannel());
    // Fitted into its box, the picture must be shrunk at least by the device pixel ratio.
    double fit = 1e9;
    if (spec.boxWidth > 0) fit = std::min(fit, spec.boxWidth / image.width());
    if (spec.boxHeight > 0) fit = std::min(fit, spec.boxHeight / image.height());
    EXPECT_LE(fit * kDevicePixelRatio, 1.0 + 1e-9) << image.width() << "x" << image.height();

    int transparent = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int alpha = qAlpha(image.pixel(x, y));
        transparent += alpha == 0;
        opaque += alpha == 255;
      }
    }
    EXPECT_GT(transparent, 0) << "no transparent background";
    EXPECT_GT(opaque, image.width() * image.height() / 5) << "hardly anything drawn";
  }
}

TEST(Pictures, SplashTitleHasTheProportionsOfItsBox) {
  const QImage image = load(kSplashTitulo02);
  ASSERT_FALSE(image.isNull());
  EXPECT_NEAR(static_cast<double>(image.height()) / image.width(), kSplashAspect, 0.002);
}

// Pictures of the shapes the canvas turns with the heading are drawn from above, pointing up
// the picture: their outline is the same on the left and on the right.
TEST(Pictures, TurningShapesAreDrawnFromAboveAlongTheVerticalAxis) {
  std::vector<std::string_view> turning(kTurtlePictures.begin(), kTurtlePictures.end());
  turning.insert(turning.end(), {kAbejaIcono, kHormigaIcono, kAveIcono, kCamionIconoA, kVehiculoIconoA});
  for (const std::string_view path : turning) {
    const QImage image = load(path);
    ASSERT_FALSE(image.isNull()) << path;
    int same = 0, total = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width() / 2; ++x) {
        const bool left = qAlpha(image.pixel(x, y)) > 0;
        const bool right = qAlpha(image.pixel(image.width() - 1 - x, y)) > 0;
        total += left || right;
        same += left == right && left;
      }
    }
    EXPECT_GE(same, total * 95 / 100) << path;
  }
}

// Screens name pictures through the catalogue; a path written out anywhere in the code must
// still be one of its pictures.
TEST(Pictures, EveryPicturePathWrittenInTheCodeIsInTheCatalogue) {
  const std::regex picturePath(R"(assets/images/[A-Za-z0-9_]+\.png)");
  int files = 0;
  for (const char* folder : {"app", "runner", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(repoRoot() / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      for (auto it = std::sregex_iterator(source.begin(), source.end(), picturePath); it != std::sregex_iterator(); ++it) {
        EXPECT_NE(findImage(it->str()), nullptr) << it->str() << " in " << entry.path();
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace trevalin::images
