// The sound settings screen over the audio service with a fake preference store: it shows the
// stored settings, and its switches and sliders store new ones, each panel on its own.
#include <gtest/gtest.h>

#include <QLabel>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "app/screens/account/audio_settings_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/preference_notices.h"
#include "app/widgets/overlays.h"
#include "fakes/fake_scheduler.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/sound_controls.h"
#include "screens/shell_fixture.h"
#include "widgets/shots.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

struct AudioSettingsFixture : ::testing::Test {
  // The four settings as stored before the screen opens; the service reads them on init.
  void open(bool musicMuted, double musicVolume, bool sfxMuted, double sfxVolume) {
    prefs->values[kMusicMutedKey] = musicMuted;
    prefs->values[kMusicVolumeKey] = musicVolume;
    prefs->values[kSfxMutedKey] = sfxMuted;
    prefs->values[kSfxVolumeKey] = sfxVolume;
    AudioPorts ports;
    ports.preferences = prefs;
    ports.scheduler = scheduler;
    AudioManager::installPorts(ports);
    shell.stack().push(new QWidget);
    screen = new AudioSettingsScreen(*shell.root);
    shell.stack().push(screen);
    shell.root->show();
  }
  void TearDown() override {
    AudioManager::installPorts({});
    PreferenceNotices::_resetState();
  }

  template <class T>
  T stored(const char* key) const {
    const auto v = prefs->value(key);
    return v ? std::get<T>(*v) : T{};
  }
  // Presses at `from` and drags to `to` (x in slider coordinates) in one gesture.
  static void drag(VolumeSlider* slider, double from, double to) {
    const double y = slider->height() / 2.0;
    auto send = [slider, y](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent e(type, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(slider, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  struct Shown {
    double opacity;
    bool switchOn;
    bool sliderEnabled;
    double volume;
    bool operator==(const Shown&) const = default;
  };
  static Shown shown(const AudioSettingsScreen::Panel& p) {
    return {p.picture->opacity(), p.toggle->isChecked(), p.slider->isEnabled(), p.slider->value()};
  }

  // The writes of `key`, in order.
  std::vector<double> writesOf(const char* key) const {
    std::vector<double> out;
    for (const auto& w : prefs->writes)
      if (w.key == key && w.value) out.push_back(std::get<double>(*w.value));
    return out;
  }

  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  ShellRoot shell;
  AudioSettingsScreen* screen = nullptr;
};

TEST_F(AudioSettingsFixture, ShowsTheStoredSettingsInTwoPanels) {
  open(false, 0.3, true, 0.8);
  EXPECT_EQ(screen->findChild<QLabel*>("appBarTitle")->text(), "Sonido");
  QStringList labels;
  for (OutlinedLabel* l : screen->findChildren<OutlinedLabel*>("soundPanelLabel")) labels << l->text();
  EXPECT_EQ(labels, QStringList({"Música", "Efectos de sonido"}));
  EXPECT_EQ(screen->musicPanel().picture->assetPath(), "assets/images/musica_menu.png");
  EXPECT_EQ(screen->sfxPanel().picture->assetPath(), "assets/images/sonido_menu.png");
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{1.0, true, true, 0.3}));
  EXPECT_EQ(shown(screen->sfxPanel()), (Shown{0.35, false, false, 0.8}));
}

TEST_F(AudioSettingsFixture, MutingDimsFreezesAndStoresAndUnmutingRestoresTheSameVolume) {
  open(false, 0.6, false, 0.8);
  const Shown sfxBefore = shown(screen->sfxPanel());
  screen->musicPanel().toggle->click();
  EXPECT_TRUE(stored<bool>(kMusicMutedKey));
  EXPECT_TRUE(AudioManager::instance().musicMuted().value());
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{0.35, false, false, 0.6}));
  EXPECT_EQ(shown(screen->sfxPanel()), sfxBefore);  // the other panel is untouched

  // A frozen slider does not move, and looks it: its thumb faded, as the live one's is not.
  VolumeSlider* frozen = screen->musicPanel().slider;
  drag(frozen, 100, 0);
  EXPECT_DOUBLE_EQ(AudioManager::instance().musicVolume().value(), 0.6);
  const auto thumbAlpha = [](VolumeSlider* slider) {
    QImage image(slider->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    slider->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The track runs 18 px in from either end, under the thumb's halo; the thumb (10 px round)
    // is read 6 px above the track, where nothing else is drawn.
    const double x = 18 + slider->value() * (slider->width() - 36);
    return QColor::fromRgba(image.pixel(static_cast<int>(x), slider->height() / 2 - 6)).alpha();
  };
  EXPECT_LT(thumbAlpha(frozen), 128);
  testing::saveShotIfAsked(screen, "sound_music_muted");
  EXPECT_EQ(thumbAlpha(screen->sfxPanel().slider), 255);

  screen->musicPanel().toggle->click();
  EXPECT_FALSE(stored<bool>(kMusicMutedKey));
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{1.0, true, true, 0.6}));
}

TEST_F(AudioSettingsFixture, DraggingTheEffectsSliderToTheFarLeftSetsZeroWithoutMuting) {
  open(false, 0.6, false, 0.8);
  VolumeSlider* slider = screen->sfxPanel().slider;
  drag(slider, slider->width() / 2.0, -40);
  EXPECT_DOUBLE_EQ(stored<double>(kSfxVolumeKey), 0.0);
  EXPECT_DOUBLE_EQ(AudioManager::instance().sfxVolume().value(), 0.0);
  EXPECT_FALSE(AudioManager::instance().sfxMuted().value());
  EXPECT_TRUE(screen->sfxPanel().toggle->isChecked());
  EXPECT_DOUBLE_EQ(stored<double>(kMusicVolumeKey), 0.6);  // the music is left alone

  // Within a quarter second of the last write, a drag is stored once, where it is let go; the
  // far right is 1.
  const std::size_t writes = writesOf(kSfxVolumeKey).size();
  drag(slider, 0, slider->width() + 40);
  EXPECT_DOUBLE_EQ(stored<double>(kSfxVolumeKey), 1.0);
  EXPECT_EQ(writesOf(kSfxVolumeKey).size(), writes + 1);
  EXPECT_DOUBLE_EQ(slider->value(), 1.0);
}

// A finger on the music slider for three seconds, a move every frame: the file is written a few
// times a second, never each step, and what shows when the finger stops (or lets go) is kept.
TEST_F(AudioSettingsFixture, ADragOverTheWholeRangeWritesAFewTimesASecondAndKeepsTheLastValue) {
  open(false, 0.0, false, 0.8);
  VolumeSlider* slider = screen->musicPanel().slider;
  const double y = slider->height() / 2.0;
  const auto send = [&](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(slider, &e);
  };
  constexpr int kSteps = 180;  // 16 ms apart: 2.9 s
  send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= kSteps; ++step) {
    scheduler->advance(std::chrono::milliseconds(16));
    send(QEvent::MouseMove, slider->width() * 0.9 * step / kSteps, Qt::NoButton, Qt::LeftButton);
  }
  const double held = AudioManager::instance().musicVolume().value();
  ASSERT_GT(held, 0.8);
  EXPECT_LE(writesOf(kMusicVolumeKey).size(), 2u + kSteps * 16 / 250) << "at most one write per quarter second";
  EXPECT_GE(writesOf(kMusicVolumeKey).size(), 8u) << "and one each quarter second while it moves";
  // The finger rests: within a quarter second the value under it is on disk.
  scheduler->advance(AudioManager::kVolumeWriteGap);
  EXPECT_DOUBLE_EQ(stored<double>(kMusicVolumeKey), held);

  // It moves on to the far right and lets go at once: that value is written then.
  send(QEvent::MouseMove, slider->width() + 40, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, slider->width() + 40, Qt::LeftButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(stored<double>(kMusicVolumeKey), 1.0);
  EXPECT_DOUBLE_EQ(writesOf(kMusicVolumeKey).back(), 1.0);
  const std::size_t total = writesOf(kMusicVolumeKey).size();
  scheduler->advance(std::chrono::seconds(1));
  EXPECT_EQ(writesOf(kMusicVolumeKey).size(), total) << "nothing is left to write after the release";
}

// A store that throws on every read and write (a plug-in at fault) under the sound settings.
struct ThrowingStore : fakes::FakePreferenceStore {
  std::optional<platform::PreferenceValue> value(const std::string&) const override {
    throw std::runtime_error("disco roto");
  }
  bool setValue(const std::string&, const platform::PreferenceValue&) override { throw std::runtime_error("disco roto"); }
};

TEST_F(AudioSettingsFixture, AStoreThatThrowsLeavesTheSettingsWorkingAndTellsThatNothingIsKept) {
  // The service (one for the whole run) holds these when the screen opens.
  AudioManager::instance().setMusicMuted(false);
  AudioManager::instance().setMusicVolume(0.6);
  prefs = std::make_shared<ThrowingStore>();
  ASSERT_NO_THROW(open(true, 0.2, false, 0.8));
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{1.0, true, true, 0.6})) << "what it held, as nothing could be read";

  ASSERT_NO_THROW(screen->musicPanel().toggle->click());
  EXPECT_TRUE(AudioManager::instance().musicMuted().value());
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{0.35, false, false, 0.6}));
  ASSERT_NO_THROW(drag(screen->sfxPanel().slider, 0, 0));
  EXPECT_DOUBLE_EQ(AudioManager::instance().sfxVolume().value(), 0.0);

  EXPECT_EQ(PreferenceNotices::savingTrouble().value(), "No se puede guardar tu progreso.");
  QStringList notices;
  for (const Notice* n : shell.root->findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly))
    if (n->isVisible()) notices << n->text();
  EXPECT_EQ(notices, QStringList{"No se puede guardar tu progreso."});
}

TEST_F(AudioSettingsFixture, ASettingChangedElsewhereRedrawsItsPanel) {
  open(false, 0.6, false, 0.8);
  AudioManager::instance().setSfxVolume(0.25);
  AudioManager::instance().setSfxMuted(true);
  EXPECT_EQ(shown(screen->sfxPanel()), (Shown{0.35, false, false, 0.25}));
  EXPECT_EQ(shown(screen->musicPanel()), (Shown{1.0, true, true, 0.6}));
}

}  // namespace
}  // namespace trevalin
