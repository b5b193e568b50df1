// The whole game as a learner meets it: the application root that the host's entry builds,
// inside a 1280 × 800 window, with the real JSON preference store in a temporary config folder
// and the real content pack. The host's other ports are fakes that answer nothing on their own
// (no network, no audio, no file dialogs); the scheduler runs on a virtual clock the journey
// advances.
//
// A journey acts only through the window, as the platform delivers input: a tap goes to the
// window at a point and reaches whatever widget is on top there, keys go to the focused widget.
// It reads what is on screen (visible texts) and the preference file on disk.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/app_entry.h"
#include "app/platform/plugin_registry.h"
#include "fakes/fake_host_ports.h"
#include "fakes/fake_scheduler.h"
#include "runner/plugins/json_preference_store.h"
#include "screens/shell_fixture.h"

namespace trevalin {
class ChallengeScreen;
}

namespace trevalin::journeys {

// A config folder of its own for each journey, removed at the end.
class ConfigFolder {
 public:
  ConfigFolder();
  ~ConfigFolder();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path preferenceFile() const { return path_ / "preferences.json"; }

 private:
  std::filesystem::path path_;
};

// One start of the game on a config folder; destroying it tears the window and the root down.
class JourneyApp {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;

  // `day` is the local date the clock reads (days after 2026-03-02 noon UTC).
  explicit JourneyApp(const ConfigFolder& folder, int day = 0);
  ~JourneyApp();

  QWidget* window() const { return window_.get(); }
  QWidget* root() const { return root_; }
  // The screen on top of the navigation stack.
  QWidget* topScreen() const;
  QString topScreenClass() const;

  // ---- acting -------------------------------------------------------------------------------
  // A press and release at `at` (window coordinates), delivered through the window, the button
  // held down for `holdMs` as a finger or a mouse click holds it (the monkey taps at once).
  void tapAt(QPoint at, int holdMs = 40);
  // Taps the middle of `widget` after checking that it is what a pointer there reaches (the
  // widget or one of its children). Fails the test, naming what covers it, otherwise.
  bool tap(QWidget* widget);
  // Taps the visible button or label whose text is `text`; false when none is on screen.
  bool tapText(const QString& text);
  // A press at `from`, moves in `steps` to `to`, a release there.
  void drag(QPoint from, QPoint to, int steps = 8);
  void wheel(QPoint at, QPoint angle);
  void typeText(const QString& text);
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // ---- time ---------------------------------------------------------------------------------
  // Lets the event loop run for `ms` of real time (animations, posted work, the runs).
  void pump(int ms);
  // Runs the event loop until what the last input set going has been handled: the events and
  // calls it posted, and those these posted in turn, and the deletions it left for later.
  void settle();
  // Runs the event loop until `done` answers true or `ms` passes; answers `done()`.
  bool waitUntil(const std::function<bool()>& done, int ms = 20000);
  // Advances the virtual clock of the scheduler (time-outs, the idle hint timer).
  void advanceScheduler(std::chrono::milliseconds span);

  // ---- reading ------------------------------------------------------------------------------
  // The texts of the visible labels and buttons of the window, top to bottom.
  QStringList visibleTexts() const;
  bool shows(const QString& text) const;
  // The visible widget whose text is `text` (a label or a button); null when none is on screen.
  QWidget* findText(const QString& text) const;
  // The text of the first visible label that starts with `prefix`.
  QString textStartingWith(const QString& prefix) const;

  // ---- where things are (found through the screens, acted on only through the window) ------
  // The challenge screen on top, or null.
  ChallengeScreen* challenge() const;
  // The palette block whose template is `templateText`, scrolled into sight with the wheel over
  // the palette when it is below (or above) what shows; null when the palette has none.
  QWidget* paletteBlock(const std::string& templateText);
  // Whether a tap at the middle of `widget` reaches it.
  bool reachable(QWidget* widget) const;
  // Where hole `index` (in reading order) of the program is drawn, in window coordinates.
  std::optional<QRect> programHole(std::size_t index) const;
  // The text drawn in hole `index`; null while it is empty.
  QString programHoleText(std::size_t index) const;
  // The lines the terminal shows, as text.
  QStringList consoleLines() const;
  // The visible control whose tool tip is `tip`; null when none is on screen.
  QWidget* findToolTip(const QString& tip) const;
  // The program view's viewport: where a dragged block lands.
  QWidget* programArea() const;
  // Drags `widget` by its middle with the pointer and drops it at `to` (window coordinates),
  // through the platform's drag loop.
  void dragAndDrop(QWidget* widget, QPoint to);
  // Writes the window as the learner sees it to build/play/journeys/NAME.png.
  void screenshot(const QString& name) const;

  fakes::FakeScheduler& scheduler() { return *scheduler_; }
  // The real store on the config folder (its test hooks can make the disk refuse writes).
  plugins::JsonPreferenceStore& preferences() { return *preferences_; }
  fakes::FakeHttpClient& http() { return *http_; }
  fakes::FakeFileDialogs& fileDialogs() { return *fileDialogs_; }

 private:
  std::shared_ptr<fakes::FakeScheduler> scheduler_ = std::make_shared<fakes::FakeScheduler>();
  std::shared_ptr<fakes::FakeClock> clock_ = std::make_shared<fakes::FakeClock>();
  std::shared_ptr<fakes::FakeHttpClient> http_ = std::make_shared<fakes::FakeHttpClient>();
  std::shared_ptr<fakes::FakeFileDialogs> fileDialogs_ = std::make_shared<fakes::FakeFileDialogs>();
  std::shared_ptr<plugins::JsonPreferenceStore> preferences_;
  std::shared_ptr<const platform::PluginRegistry> registry_;
  std::unique_ptr<QWidget> window_;
  QWidget* root_ = nullptr;
};

// Writes `values` as the preference file, as an earlier session would have left it.
void writePreferences(const ConfigFolder& folder, const nlohmann::json& values);
// The flags of a player who has seen the welcome, the tour and the tutorial.
nlohmann::json returningPlayer();

// The preference file as it is on disk now; null when it is missing or does not parse.
nlohmann::json readPreferences(const ConfigFolder& folder);

}  // namespace trevalin::journeys
