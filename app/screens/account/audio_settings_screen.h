// The sound settings: a panel for the music and one for the sound effects, each with a mute
// switch and a volume slider.
//
// The screen holds no settings: it shows the four observable settings of the audio service
// and calls its setters, which apply each change to the sound at once and store it (a dragged
// volume a few times a second, and where the slider is let go). Each panel redraws on its own
// mute flag and its own volume, so the two never disturb each other.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "app/services/observable.h"

namespace trevalin {

class AppBar;
class AppRoot;
class PictureView;
class ToggleSwitch;
class VolumeSlider;

class AudioSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AudioSettingsScreen(AppRoot& root, QWidget* parent = nullptr);
  // A volume still waiting to be written is written as the screen goes.
  ~AudioSettingsScreen() override;

  // One panel's controls, for the tests and the screenshot tool.
  struct Panel {
    QWidget* panel = nullptr;
    PictureView* picture = nullptr;
    ToggleSwitch* toggle = nullptr;
    VolumeSlider* slider = nullptr;
  };
  const Panel& musicPanel() const { return panels_[0]; }
  const Panel& sfxPanel() const { return panels_[1]; }
  AppBar* appBar() const { return appBar_; }

 private:
  Panel _soundPanel(const QColor& color, std::string_view picture, const Observable<bool>& muted,
                    std::function<void(bool)> setMuted, std::function<void(double)> setVolume, const QString& label,
                    const Observable<double>& volume);

  AppBar* appBar_ = nullptr;
  std::vector<Panel> panels_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace trevalin
