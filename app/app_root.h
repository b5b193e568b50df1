// The application root: one navigation stack of screens inside the host's window, and the
// navigator through which a screen opens another by name. It also tells the learner what the
// preference store reports (progress that cannot be saved, a file set aside), over whatever
// screen is showing, one notice after another.
//
// App's entry creates it once with the host's plug-in registry; screens reach the ports
// through it. The root owns the stack and the navigator; the host owns the window and the
// registry.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <memory>

#include "app/platform/plugin_registry.h"
#include "app/services/observable.h"

namespace trevalin {

class NavigationStack;
class Navigator;
class Notice;

class AppRoot : public QWidget {
  Q_OBJECT
 public:
  AppRoot(std::shared_ptr<const platform::PluginRegistry> registry, QWidget* parent = nullptr);
  ~AppRoot() override;

  NavigationStack& navigation() { return *navigation_; }
  Navigator& navigator() { return *navigator_; }
  const platform::PluginRegistry& registry() const { return *registry_; }

 private:
  // `savingTrouble`: a text of progress that cannot be saved, withdrawn once saving works.
  void _tell(const std::string& text, bool savingTrouble);
  void _forgetSavingTrouble();
  void _showNextNotice();

  struct WaitingNotice {
    QString text;
    bool savingTrouble = false;
    bool operator==(const WaitingNotice&) const = default;
  };

  std::shared_ptr<const platform::PluginRegistry> registry_;
  NavigationStack* navigation_;  // child widget, owned by Qt's parent chain
  std::unique_ptr<Navigator> navigator_;
  Subscription savingTrouble_;
  // The store's notices wait here while another of them is showing.
  std::deque<WaitingNotice> waitingNotices_;
  QPointer<Notice> showingNotice_;
  bool showingSavingTrouble_ = false;
};

}  // namespace trevalin
