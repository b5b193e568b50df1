// A seeded random walker over the whole game: taps on controls and anywhere, drags, wheel turns
// and keys, delivered through the window, from four starting places (a first run, the home of
// a player with progress, a challenge, free mode), each a suite of its own so they run in
// parallel. After every event the preference file must
// parse, no challenge already completed may be forgotten and no seen-flag cleared; no dialog may
// block the event loop; at the end every overlay must still close. The sanitizers of the test
// build catch the rest.
//
// TREVALIN_MONKEY_EVENTS sets the events per walk (default 2000), TREVALIN_MONKEY_SEED the
// seed (default: a new one each run). The seed is printed first, and again on any failure:
// TREVALIN_MONKEY_SEED=<seed> replays the walk.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "app/widgets/overlays.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::uint64_t seedOfThisRun() {
  static const std::uint64_t seed = envNumber("TREVALIN_MONKEY_SEED", std::random_device{}());
  return seed;
}

// What the preference file promised so far: completed challenges and seen-flags only grow.
struct Progress {
  std::set<std::string> completed;
  std::set<std::string> seen;
  bool existed = false;

  // Fails with what was lost, and answers false, when the file vanished, does not parse or
  // forgot something.
  bool check(const ConfigFolder& folder, std::uint64_t step) {
    if (!std::filesystem::exists(folder.preferenceFile())) {
      EXPECT_FALSE(existed) << "the preference file vanished at event " << step;
      return !existed;
    }
    existed = true;
    const nlohmann::json saved = readPreferences(folder);
    if (!saved.is_object()) {
      ADD_FAILURE() << "the preference file does not parse after event " << step;
      return false;
    }
    std::set<std::string> nowCompleted;
    if (auto it = saved.find("trevalin_completed"); it != saved.end() && it->is_array())
      for (const auto& id : *it)
        if (id.is_string()) nowCompleted.insert(id.get<std::string>());
    for (const std::string& id : completed)
      if (!nowCompleted.count(id)) {
        ADD_FAILURE() << "completed challenge " << id << " was lost at event " << step;
        return false;
      }
    completed = nowCompleted;
    for (const auto& [key, value] : saved.items())
      if (key.starts_with("trevalin_seen_") && value == true) seen.insert(key);
    for (const std::string& key : seen)
      if (saved.value(key, false) != true) {
        ADD_FAILURE() << key << " was cleared at event " << step;
        return false;
      }
    return true;
  }
};

class Monkey {
 public:
  Monkey(JourneyApp& app, std::uint64_t seed) : app_(app), random_(seed) {
    // A dialog that runs its own event loop would stop the walk inside one event: the watch
    // fails it and closes it, so the walk goes on and reports.
    watch_.setInterval(200);
    QObject::connect(&watch_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a dialog with its own event loop blocks the game: " << modal->metaObject()->className()
                      << " '" << modal->windowTitle().toStdString() << "'";
        modal->close();
      }
    });
    watch_.start();
  }

  void step() {
    const int kind = pick(100);
    if (kind < 55)
      tapControl();
    else if (kind < 72)
      app_.tapAt(anywhere(), 0);
    else if (kind < 80)
      app_.drag(anywhere(), anywhere(), 1 + pick(6));
    else if (kind < 90)
      app_.wheel(anywhere(), QPoint(0, pick(2) ? 120 : -120));
    else
      pressKey();
    // Some events start work that lands a little later (animations, the runs).
    if (pick(8) == 0) app_.pump(1 + pick(30));
    if (pick(40) == 0) app_.advanceScheduler(std::chrono::milliseconds(pick(5000)));
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  QPoint anywhere() { return {pick(JourneyApp::kWidth), pick(JourneyApp::kHeight)}; }

  // A control a pointer can reach now: a button, a tool tip's owner or a painted chip.
  void tapControl() {
    std::vector<QWidget*> controls;
    for (QWidget* w : app_.window()->findChildren<QWidget*>())
      if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || !w->toolTip().isEmpty() || w->acceptDrops() ||
                             w->objectName() == "hole" || w->objectName() == "paletteChip"))
        controls.push_back(w);
    // The first of them, in a random order, that a pointer reaches now.
    std::shuffle(controls.begin(), controls.end(), random_);
    QWidget* target = nullptr;
    for (QWidget* w : controls)
      if (w->isEnabled() && app_.reachable(w)) {
        target = w;
        break;
      }
    if (!target) return app_.tapAt(anywhere(), 0);
    // Anywhere inside it, not only its middle.
    const QPoint inside(pick(std::max(1, target->width())), pick(std::max(1, target->height())));
    const QPoint at = target->mapTo(app_.window(), inside);
    app_.tapAt({std::clamp(at.x(), 0, JourneyApp::kWidth - 1), std::clamp(at.y(), 0, JourneyApp::kHeight - 1)}, 0);
  }

  void pressKey() {
    static const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Backspace,
                                   Qt::Key_Space,  Qt::Key_Left,   Qt::Key_Right, Qt::Key_Up,
                                   Qt::Key_Down,   Qt::Key_Delete};
    if (pick(2))
      app_.key(keys[pick(static_cast<int>(std::size(keys)))]);
    else
      app_.typeText(QString(QChar(u"aZ1 \"(),.:+-*/ñá¡?#"[pick(19)])));
  }

  JourneyApp& app_;
  std::mt19937_64 random_;
  QTimer watch_;
};

// Every overlay still open closes with Escape or a tap on its backdrop.
void expectNoStuckOverlay(JourneyApp& app) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::vector<Overlay*> open;
    for (Overlay* o : app.window()->findChildren<Overlay*>())
      if (o->isVisible() && !o->answered()) open.push_back(o);
    if (open.empty()) return;
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    Overlay* top = open.back();
    if (attempt % 2 == 0)
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_Escape);
    else
      app.tapAt(top->mapTo(app.window(), QPoint(4, 4)));
    app.pump(300);
  }
  for (Overlay* o : app.window()->findChildren<Overlay*>())
    EXPECT_FALSE(o->isVisible() && !o->answered())
        << "an overlay does not close: " << o->metaObject()->className() << " on " << app.topScreenClass().toStdString();
}

// Walks from where `arrive` leaves the game, checking the file after every event.
void walk(const char* start, const nlohmann::json& earlier, const std::function<void(JourneyApp&)>& arrive) {
  const std::uint64_t seed = seedOfThisRun();
  const std::uint64_t events = envNumber("TREVALIN_MONKEY_EVENTS", 2000);
  std::cerr << "monkey " << start << ": seed " << seed << ", " << events << " events\n";
  SCOPED_TRACE("replay with TREVALIN_MONKEY_SEED=" + std::to_string(seed));
  ConfigFolder folder;
  if (!earlier.is_null()) writePreferences(folder, earlier);
  JourneyApp app(folder);
  arrive(app);
  if (::testing::Test::HasFailure()) return;
  Progress progress;
  ASSERT_TRUE(progress.check(folder, 0));
  Monkey monkey(app, seed);
  for (std::uint64_t i = 1; i <= events; ++i) {
    monkey.step();
    if (!progress.check(folder, i) || ::testing::Test::HasFailure()) {
      app.screenshot(QString("monkey-%1-failed").arg(start));
      return;
    }
  }
  app.screenshot(QString("monkey-%1-end").arg(start));
  expectNoStuckOverlay(app);
}

nlohmann::json playerWithProgress() {
  nlohmann::json prefs = returningPlayer();
  prefs["trevalin_completed"] = {"m1_hola", "m1_dos_lineas", "m1_sumar"};
  prefs["trevalin_xp"] = 400;
  prefs["trevalin_gems"] = 60;
  prefs["trevalin_keys"] = 4;
  return prefs;
}

TEST(MonkeyFromAFirstRun, StaysSound) {
  walk("first-run", nullptr, [](JourneyApp&) {});
}

TEST(MonkeyFromTheHome, StaysSound) {
  walk("home", playerWithProgress(), [](JourneyApp& app) { goHome(app); });
}

TEST(MonkeyInAChallenge, StaysSound) {
  walk("challenge", playerWithProgress(), [](JourneyApp& app) {
    goHome(app);
    ASSERT_TRUE(tapNode(app, "La tienda de Duz"));
    ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
  });
}

TEST(MonkeyInFreeMode, StaysSound) {
  walk("free-mode", playerWithProgress(), [](JourneyApp& app) {
    goHome(app);
    ASSERT_TRUE(app.tap(home(app)->moreMenuButton()));
    ASSERT_TRUE(app.waitUntil([&] { return app.shows("Modo libre"); }));
    ASSERT_TRUE(app.tapText("Modo libre"));
    ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }));
  });
}

}  // namespace
}  // namespace trevalin::journeys
