/*
 * Shows the sound settings: a title bar that pops the screen, and two pixel panels for music and
 * sound effects, each with a mute switch and a volume slider. A panel sends the player's changes
 * to AudioManager through the setters it was given and follows the manager's Observable values
 * back, so the widgets show whatever the service holds. Settings are saved again when a slider is
 * released and when the screen is destroyed.
 */
#include "app/screens/account/audio_settings_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/screens/picture_title_bar.h"
#include "app/services/audio_manager.h"
#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/sound_controls.h"

namespace trevalin {
namespace {

// The opacity of the panel's large picture while muted; the small picture at the quiet end stays
// at 0.6 either way.
constexpr double kMutedPictureOpacity = 0.35;
constexpr double kQuietPictureOpacity = 0.6;
constexpr int kMaxColumnWidth = 560;

}  // namespace

AudioSettingsScreen::AudioSettingsScreen(AppRoot& root, QWidget* parent) : QWidget(parent) {
  setObjectName("AudioSettingsScreen");
  setAutoFillBackground(true);
  // The stored settings are read before they are shown (a no-op once the splash did it).
  AudioManager& audio = AudioManager::instance();
  audio.init();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The back action holds a QPointer, so a click that arrives after the screen is gone pops
  // nothing. root is captured by reference and must outlive the bar.
  QPointer<AudioSettingsScreen> self(this);
  appBar_ = pictureTitleBar(images::kSonidoMenu, "Sonido", [self, &root] {
    if (self) root.navigation().pop();
  }, this);
  outer->addWidget(appBar_);

  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(16, 16, 16, 16);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxColumnWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  // The manager is a single instance, so the setter lambdas keep its address rather than a pointer
  // to the screen.
  AudioManager* a = &audio;
  panels_.push_back(_soundPanel(QColor(0xFF306998), images::kMusicaMenu, audio.musicMuted(),
                                [a](bool m) { a->setMusicMuted(m); }, [a](double v) { a->setMusicVolume(v); }, "Música",
                                audio.musicVolume()));
  panels_.push_back(_soundPanel(QColor(0xFF6FA96F), images::kSonidoMenu, audio.sfxMuted(),
                                [a](bool m) { a->setSfxMuted(m); }, [a](double v) { a->setSfxVolume(v); },
                                "Efectos de sonido", audio.sfxVolume()));
  // Both panels are added only after they are built, with music above effects.
  for (const Panel& p : panels_) layout->addWidget(p.panel);
  layout->addStretch();
  centre->addWidget(column);
  outer->addLayout(centre, 1);
}

// Saves on leaving, so a change made since the service's last write is not lost.
AudioSettingsScreen::~AudioSettingsScreen() { AudioManager::instance().saveSettingsNow(); }

AudioSettingsScreen::Panel AudioSettingsScreen::_soundPanel(const QColor& color, std::string_view picture,
                                                            const Observable<bool>& muted,
                                                            std::function<void(bool)> setMuted,
                                                            std::function<void(double)> setVolume,
                                                            const QString& label, const Observable<double>& volume) {
  Panel panel;
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(10);

  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  panel.picture = new PictureView(picture, QSizeF(26, 26));
  top->addWidget(panel.picture, 0, Qt::AlignVCenter);
  auto* title = new OutlinedLabel(label, TextStyle{kInterfaceFamily, 800, 20, Qt::white});
  title->setObjectName("soundPanelLabel");
  title->setWordWrap(false);
  top->addWidget(title, 1, Qt::AlignVCenter);
  panel.toggle = new ToggleSwitch(color);
  top->addWidget(panel.toggle, 0, Qt::AlignVCenter);
  rows->addLayout(top);

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  auto* quiet = new PictureView(picture, QSizeF(14, 14));
  quiet->setOpacity(kQuietPictureOpacity);
  bottom->addWidget(quiet, 0, Qt::AlignVCenter);
  panel.slider = new VolumeSlider;
  bottom->addWidget(panel.slider, 1);
  bottom->addWidget(new PictureView(picture, QSizeF(22, 22)), 0, Qt::AlignVCenter);
  rows->addLayout(bottom);

  // The border uses a darkened version of the same colour as the fill.
  panel.panel = new PixelPanel(content, color, darkenColor(color), QMargins(18, 16, 18, 18), 20, 7);
  panel.panel->setObjectName("soundPanel");

  // Switching on unmutes, switching off mutes; `clicked` comes from the player only.
  connect(panel.toggle, &QAbstractButton::clicked, panel.toggle, [setMuted = std::move(setMuted)](bool on) { setMuted(!on); });
  // The slider is the context object, so Qt drops this connection when the slider is destroyed.
  connect(panel.slider, &VolumeSlider::moved, panel.slider, [setVolume = std::move(setVolume)](double v) { setVolume(v); });
  // The service writes a dragged volume only now and then; where the finger lets go is kept.
  connect(panel.slider, &VolumeSlider::released, panel.slider, [] { AudioManager::instance().saveSettingsNow(); });

  // The lambda copies the Panel's pointers, so it can still run after _soundPanel returns. Muting
  // also disables the slider and dims the large picture.
  const auto showMuted = [p = panel](bool isMuted) {
    p.picture->setOpacity(isMuted ? kMutedPictureOpacity : 1.0);
    p.toggle->setChecked(!isMuted);
    p.slider->setEnabled(!isMuted);
  };
  const auto showVolume = [slider = panel.slider](double v) { slider->setValue(v); };
  // The current values are applied once by hand before subscribing, so the panel is correct from
  // its first frame.
  showMuted(muted.value());
  showVolume(volume.value());
  // The subscription handles are kept in subscriptions_ next to the panel's widgets.
  subscriptions_.push_back(muted.subscribe(showMuted));
  subscriptions_.push_back(volume.subscribe(showVolume));
  return panel;
}

}  // namespace trevalin
