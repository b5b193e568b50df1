// Where the host's bundle finds an asset: folders in order (this build's generated pictures
// before the checkout's), only paths below "assets/", texts read once.
#include "runner/plugins/file_asset_bundle.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/platform/asset_folders.h"
#include "test_folders.h"

namespace trevalin::plugins {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

struct TwoFolders {
  TwoFolders() {
    write(generated / "images" / "gema.png", "built");
    write(checkout / "images" / "gema.png", "stale");  // left in a checkout by an older build
    write(checkout / "content" / "python" / "manifest.json", "{}");
    write(dir.path().toStdString() + "/secreto.txt", "no");
  }
  QTemporaryDir dir;
  fs::path generated = fs::path(dir.path().toStdString()) / "build" / "assets";
  fs::path checkout = fs::path(dir.path().toStdString()) / "src" / "assets";
};

TEST(FileAssetBundle, TheFirstFolderThatHoldsAFileServesIt) {
  TwoFolders f;
  FileAssetBundle bundle({f.generated, f.checkout});
  EXPECT_EQ(bundle.readText("assets/images/gema.png"), "built");
  EXPECT_EQ(bundle.filePath("assets/images/gema.png"), (f.generated / "images" / "gema.png").string());
  EXPECT_EQ(bundle.readText("assets/content/python/manifest.json"), "{}");
  EXPECT_EQ(bundle.filePath("assets/content/python/none.json"), "");
  EXPECT_EQ(bundle.readText("assets/content/python/none.json"), std::nullopt);
}

TEST(FileAssetBundle, OnlyPathsBelowTheAssetsFolderAreAssets) {
  TwoFolders f;
  FileAssetBundle bundle({f.generated, f.checkout});
  const char* refused[] = {
      "assets/../../secreto.txt", "assets/images/../../../secreto.txt", "../secreto.txt",
      "images/gema.png",  // not named from assets/
      "/etc/hostname", "assets", "assets/", "",
  };
  for (const char* path : refused) {
    EXPECT_EQ(bundle.filePath(path), "") << path;
    EXPECT_EQ(bundle.readText(path), std::nullopt) << path;
  }
  // A path that climbs and comes back down is still inside.
  EXPECT_EQ(bundle.readText("assets/content/../images/gema.png"), "built");
}

TEST(FileAssetBundle, ATextIsReadOnceAndKeptForTheRun) {
  TwoFolders f;
  FileAssetBundle bundle({f.checkout});
  EXPECT_EQ(bundle.readText("assets/content/python/manifest.json"), "{}");
  write(f.checkout / "content" / "python" / "manifest.json", "changed");
  EXPECT_EQ(bundle.readText("assets/content/python/manifest.json"), "{}");
}

TEST(AssetFolders, AListIsSplitAtItsColonsSkippingEmptyEntries) {
  using Folders = std::vector<fs::path>;
  EXPECT_EQ(platform::parseAssetFolders("/b/assets:/s/assets"), (Folders{"/b/assets", "/s/assets"}));
  EXPECT_EQ(platform::parseAssetFolders("::/s/assets:"), (Folders{"/s/assets"}));
  EXPECT_EQ(platform::parseAssetFolders(""), Folders{});
}

// The developer build reads what it generated from its own tree, and what is written by hand
// (the content pack) from the checkout.
TEST(FileAssetBundle, TheDeveloperBuildReadsItsGeneratedPicturesFromItsOwnTree) {
  FileAssetBundle bundle(FileAssetBundle::defaultFolders());
  const fs::path ownTree = fs::path(testing::binaryDir()) / "assets";
  EXPECT_EQ(bundle.filePath("assets/images/gema_basica_a.png"), (ownTree / "images" / "gema_basica_a.png").string());
  EXPECT_EQ(bundle.filePath("assets/audio/sfx/sfx_unir.mp3"), (ownTree / "audio" / "sfx" / "sfx_unir.mp3").string());
  EXPECT_EQ(bundle.filePath("assets/content/python/manifest.json"),
            (fs::path(testing::sourceRootDir()) / "assets" / "content" / "python" / "manifest.json").string());
}

}  // namespace
}  // namespace trevalin::plugins
