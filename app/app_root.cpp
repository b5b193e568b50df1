#include "app/app_root.h"

#include <QApplication>
#include <QVBoxLayout>

#include "app/platform/asset_bundle.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_catalog.h"
#include "app/services/audio_manager.h"
#include "app/services/preference_notices.h"
#include "app/services/service_ports.h"
#include "app/theme.h"
#include "app/widgets/fonts.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/overlays.h"

namespace trevalin {

AppRoot::AppRoot(std::shared_ptr<const platform::PluginRegistry> registry, QWidget* parent)
    : QWidget(parent),
      registry_(std::move(registry)),
      navigation_(new NavigationStack(this)),
      navigator_(std::make_unique<Navigator>(*navigation_)) {
  defineScreens(*navigator_, *this);
  // The services reach the host through its ports from here on; the splash loads the stores.
  if (registry_) {
    Services::install(ServicePorts::fromRegistry(*registry_));
    AudioManager::installPorts(AudioPorts::fromRegistry(*registry_));
  }
  // Typefaces first: the theme's fonts name them.
  registerFonts(registry_ ? registry_->get<platform::AssetBundle>(platform::kAssetsPlugin).get() : nullptr);
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app, buildTheme());
  setObjectName("AppRoot");
  setWindowTitle("Trevalin");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(navigation_);
  _tell(PreferenceNotices::setAside(), false);
  savingTrouble_ = PreferenceNotices::savingTrouble().subscribe([this](const std::string& text) {
    if (text.empty()) {
      _forgetSavingTrouble();
    } else {
      _tell(text, true);
    }
  });
}

AppRoot::~AppRoot() {
  // The notice dies with the root's children; it must not start the next one then.
  if (showingNotice_) disconnect(showingNotice_, nullptr, this, nullptr);
}

void AppRoot::_tell(const std::string& text, bool savingTrouble) {
  if (text.empty()) return;
  // A store that fails and recovers by turns tells the same few texts again and again: each
  // waits once, so the queue holds at most one of each.
  const WaitingNotice notice{QString::fromStdString(text), savingTrouble};
  std::erase(waitingNotices_, notice);
  waitingNotices_.push_back(notice);
  if (!showingNotice_) _showNextNotice();
}

// Saving works again: a notice that says it does not would be a lie, whether it waits or
// shows. A file set aside stays set aside, so its notice stays.
void AppRoot::_forgetSavingTrouble() {
  std::erase_if(waitingNotices_, [](const WaitingNotice& n) { return n.savingTrouble; });
  if (showingNotice_ && showingSavingTrouble_) {
    showingNotice_->hide();
    showingNotice_->deleteLater();
    disconnect(showingNotice_, nullptr, this, nullptr);
    showingNotice_ = nullptr;
    _showNextNotice();
  }
}

void AppRoot::_showNextNotice() {
  if (waitingNotices_.empty()) return;
  showingNotice_ = Notice::post(this, waitingNotices_.front().text);
  showingSavingTrouble_ = waitingNotices_.front().savingTrouble;
  waitingNotices_.pop_front();
  connect(showingNotice_, &QObject::destroyed, this, [this] { _showNextNotice(); });
}

}  // namespace trevalin
