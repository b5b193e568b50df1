// A root for screen tests: progress in a fake preference store, assets read from the real
// asset folder (the content pack and the pictures), and helpers to tap and to let deferred
// deletions happen.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/app_root.h"
#include "app/platform/asset_bundle.h"
#include "app/platform/plugin_registry.h"
#include "app/widgets/navigation_stack.h"
#include "fakes/fake_preference_store.h"
#include "test_assets.h"
#include "test_folders.h"

namespace trevalin::testing {

// The assets of the developer build, as the host's bundle serves them.
class SourceAssetBundle : public platform::AssetBundle {
 public:
  std::optional<std::string> readText(const std::string& path) override {
    const auto file = assetFile(path);
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string filePath(const std::string& path) const override { return assetFile(path).string(); }
};

struct ShellRoot {
  // `more` registers further ports (an HTTP client, a URL opener) before the root starts.
  explicit ShellRoot(std::shared_ptr<platform::AssetBundle> assets = std::make_shared<SourceAssetBundle>(),
                     const std::function<void(platform::PluginRegistry&)>& more = {}) {
    auto registry = std::make_shared<platform::PluginRegistry>();
    registry->registerPlugin(platform::kPreferencesPlugin, prefs);
    registry->registerPlugin(platform::kAssetsPlugin, std::move(assets));
    if (more) more(*registry);
    root = std::make_unique<AppRoot>(registry);
    root->resize(900, 700);
  }
  ~ShellRoot() {
    root.reset();
    flush();
  }
  NavigationStack& stack() { return root->navigation(); }
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  std::unique_ptr<AppRoot> root;
};

// A left click (press and release) in the middle of `widget`.
inline void click(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

}  // namespace trevalin::testing
