#include "app/widgets/plain_text_block.h"
#include "journeys/journey_app.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>
#include <random>

#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/program/program_layout.h"
#include "app/widgets/program/program_view.h"
#include "test_folders.h"

namespace trevalin::journeys {

namespace {

// Visible for the user: shown, inside the window, and inside every parent's rectangle.
bool onScreen(const QWidget* widget, const QWidget* window) {
  if (!widget->isVisible() || widget->window() != window) return false;
  QRect area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
  for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
    area &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  return !area.isEmpty();
}

// What the learner reads: a rich-text label (set only for its line height) as plain text.
QString textOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget))
    return label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                               : label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* block = dynamic_cast<const PlainTextBlock*>(widget)) return block->text();
  return {};
}

}  // namespace

ConfigFolder::ConfigFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("trevalin-journey-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ConfigFolder::~ConfigFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

JourneyApp::JourneyApp(const ConfigFolder& folder, int day) {
  using namespace std::chrono;
  clock_->time = system_clock::time_point(sys_days(year_month_day(year(2026), month(3), std::chrono::day(2)))) +
                 hours(12) + days(day);
  auto registry = std::make_shared<platform::PluginRegistry>();
  preferences_ = std::make_shared<plugins::JsonPreferenceStore>(folder.preferenceFile());
  registry->registerPlugin(platform::kPreferencesPlugin, preferences_);
  registry->registerPlugin(platform::kAssetsPlugin, std::make_shared<testing::SourceAssetBundle>());
  registry->registerPlugin(platform::kSchedulerPlugin, scheduler_);
  registry->registerPlugin(platform::kClockPlugin, clock_);
  registry->registerPlugin(platform::kHttpPlugin, http_);
  registry->registerPlugin(platform::kFileDialogsPlugin, fileDialogs_);
  registry->registerPlugin(platform::kUrlOpenerPlugin, std::make_shared<fakes::FakeUrlOpener>());
  registry->registerPlugin(platform::kPackageInfoPlugin, std::make_shared<fakes::FakePackageInfo>());
  registry_ = registry;

  window_ = std::make_unique<QWidget>();
  window_->setWindowTitle("Trevalin");
  window_->resize(kWidth, kHeight);
  root_ = trevalin_app_main(window_.get(), &registry_);
  window_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  pump(50);
}

JourneyApp::~JourneyApp() {
  window_.reset();
  testing::ShellRoot::flush();
}

QWidget* JourneyApp::topScreen() const {
  auto* stack = root_->findChild<NavigationStack*>();
  return stack ? stack->top() : nullptr;
}

QString JourneyApp::topScreenClass() const {
  QWidget* top = topScreen();
  return top ? QString(top->metaObject()->className()) : QString();
}

void JourneyApp::tapAt(QPoint at, int holdMs) {
  // The finger lifts `holdMs` after it touched, whatever the game is doing meanwhile: the press
  // and the release reach the window back to back, as queued input does when the game is busy.
  // (Running the event loop during the hold let a slow frame after the press outlast the
  // program view's long-press delay, so on a loaded machine a tap on a hole began a drag.)
  QWindow* handle = window_->windowHandle();
  const QPointF local(at);
  const QPointF global = handle->mapToGlobal(local);
  QTest::lastMouseTimestamp += 1;
  QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, true);
  qt_handleMouseEvent(handle, local, global, QTestPrivate::qtestMouseButtons, Qt::LeftButton,
                      QEvent::MouseButtonPress, Qt::NoModifier, QTest::lastMouseTimestamp);
  if (holdMs > 0) QTest::qSleep(holdMs);
  QTest::lastMouseTimestamp += std::max(1, holdMs);
  QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false);
  qt_handleMouseEvent(handle, local, global, QTestPrivate::qtestMouseButtons, Qt::LeftButton,
                      QEvent::MouseButtonRelease, Qt::NoModifier, QTest::lastMouseTimestamp);
  // As QTest does: the next press is never taken for the second half of a double click.
  QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
  QCoreApplication::processEvents();
}

bool JourneyApp::tap(QWidget* widget) {
  if (!widget || !onScreen(widget, window_.get())) {
    ADD_FAILURE() << "tap: " << (widget ? widget->metaObject()->className() : "nothing") << " is not on screen";
    return false;
  }
  const QPoint at = widget->mapTo(window_.get(), widget->rect().center());
  QWidget* hit = window_->childAt(at);
  if (hit != widget && !widget->isAncestorOf(hit)) {
    ADD_FAILURE() << "tap: " << widget->metaObject()->className() << " '" << textOf(widget).toStdString()
                  << "' is covered by " << (hit ? hit->metaObject()->className() : "nothing") << " '"
                  << (hit ? hit->objectName().toStdString() : "") << "'";
    return false;
  }
  tapAt(at);
  return true;
}

bool JourneyApp::tapText(const QString& text) {
  QWidget* target = findText(text);
  return target && tap(target);
}

void JourneyApp::drag(QPoint from, QPoint to, int steps) {
  QWindow* handle = window_->windowHandle();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  for (int i = 1; i <= steps; ++i) {
    QTest::mouseMove(handle, from + (to - from) * i / steps);
    QCoreApplication::processEvents();
  }
  QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
}

void JourneyApp::wheel(QPoint at, QPoint angle) {
  // The platform's wheel event goes to the widget under the pointer and then up its parents
  // until one takes it; an event made here is not passed up by the application, so this walks
  // up the same way.
  QWindow* handle = window_->windowHandle();
  QWidget* hit = window_->childAt(at);
  for (QWidget* w = hit ? hit : window_.get(); w; w = w->parentWidget()) {
    QWheelEvent event(w->mapFrom(window_.get(), QPointF(at)), handle->mapToGlobal(QPointF(at)), QPoint(), angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setAccepted(false);
    QApplication::sendEvent(w, &event);
    if (event.isAccepted()) break;
  }
  QCoreApplication::processEvents();
}

void JourneyApp::typeText(const QString& text) {
  for (const QChar c : text) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus ? focus : window_.get();
    // Letters beyond ASCII come as text with no key of their own, as an input method sends them.
    if (c.unicode() < 128)
      QTest::keyClick(target, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void JourneyApp::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : window_.get(), k, modifiers);
}

void JourneyApp::pump(int ms) { QTest::qWait(ms); }

void JourneyApp::settle() {
  // Each round waits for a call posted behind everything the rounds before had posted; the
  // paints and layouts a handled event asks for come a round later.
  for (int round = 0; round < 4; ++round) {
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&reached] { return reached; }, 20000)) << "the event loop stands still";
  }
}

bool JourneyApp::waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

void JourneyApp::advanceScheduler(std::chrono::milliseconds span) {
  scheduler_->advance(span);
  QCoreApplication::processEvents();
}

QStringList JourneyApp::visibleTexts() const {
  struct Shown {
    QPoint at;
    QString text;
  };
  std::vector<Shown> shown;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    const QString text = textOf(w);
    if (text.isEmpty() || !onScreen(w, window_.get())) continue;
    shown.push_back({w->mapTo(window_.get(), QPoint(0, 0)), text});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
  });
  QStringList out;
  for (const Shown& s : shown) out << s.text;
  return out;
}

bool JourneyApp::shows(const QString& text) const { return findText(text) != nullptr; }

QWidget* JourneyApp::findText(const QString& text) const {
  QWidget* found = nullptr;
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (textOf(w) != text || !onScreen(w, window_.get())) continue;
    // The one on top wins: the last one found under the same point is drawn over the others.
    const QPoint at = w->mapTo(window_.get(), w->rect().center());
    QWidget* hit = window_->childAt(at);
    if (hit == w || w->isAncestorOf(hit)) return w;
    if (!found) found = w;
  }
  return found;
}

QString JourneyApp::textStartingWith(const QString& prefix) const {
  for (const QString& text : visibleTexts())
    if (text.startsWith(prefix)) return text;
  return {};
}

ChallengeScreen* JourneyApp::challenge() const { return qobject_cast<ChallengeScreen*>(topScreen()); }

bool JourneyApp::reachable(QWidget* widget) const {
  if (!widget || !onScreen(widget, window_.get())) return false;
  QWidget* hit = window_->childAt(widget->mapTo(window_.get(), widget->rect().center()));
  return hit == widget || widget->isAncestorOf(hit);
}

QWidget* JourneyApp::paletteBlock(const std::string& templateText) {
  ChallengeScreen* screen = challenge();
  if (!screen) return nullptr;
  QWidget* palette = screen->blockPalette();
  for (PaletteChip* chip : screen->blockPalette()->chips()) {
    if (chip->def()->templateText != templateText || !chip->isVisibleTo(palette)) continue;
    // The wheel over the palette's middle, down until the chip shows, then up if it went by.
    const QPoint over = palette->mapTo(window_.get(), palette->rect().center());
    for (int turn = 0; turn < 60 && !reachable(chip); ++turn) {
      const bool below = chip->mapTo(window_.get(), chip->rect().center()).y() > over.y();
      wheel(over, QPoint(0, below ? -120 : 120));
      QCoreApplication::processEvents();
    }
    return chip;
  }
  return nullptr;
}

namespace {

// The whole holes of the program as drawn, in reading order, in the view's coordinates, with
// the text drawn inside (null while empty).
std::vector<std::pair<QRect, QString>> drawnHoles(const ProgramView& view) {
  const ProgramLayout& layout = view.programLayout();
  std::vector<std::pair<QRect, QString>> out;
  for (const ProgramLayout::Hole& hole : layout.holes()) {
    if (hole.part) continue;
    QString text;
    for (const ProgramLayout::Item& item : layout.items())
      if (item.kind == ProgramLayout::Item::Kind::hole && item.rect == hole.rect && !item.empty) text = QString("");
    if (!text.isNull())
      for (const ProgramLayout::Item& item : layout.items())
        if (item.kind == ProgramLayout::Item::Kind::label && item.label && hole.rect.contains(item.rect))
          text = item.label->text.text();
    out.emplace_back(QRect(view.fromProgram(hole.rect.topLeft()), hole.rect.size()), text);
  }
  // The layout lists them as the program reads, block by block and left to right. (Sorting by
  // the top edge put a variable's pill, taller than a text box, before the box on its left.)
  return out;
}

}  // namespace

std::optional<QRect> JourneyApp::programHole(std::size_t index) const {
  ChallengeScreen* screen = challenge();
  if (!screen) return std::nullopt;
  const auto holes = drawnHoles(*screen->programView());
  if (index >= holes.size()) return std::nullopt;
  const QRect r = holes[index].first;
  return QRect(screen->programView()->mapTo(window_.get(), r.topLeft()), r.size());
}

QString JourneyApp::programHoleText(std::size_t index) const {
  ChallengeScreen* screen = challenge();
  if (!screen) return {};
  const auto holes = drawnHoles(*screen->programView());
  return index < holes.size() ? holes[index].second : QString();
}

QStringList JourneyApp::consoleLines() const {
  QStringList out;
  if (ChallengeScreen* screen = challenge())
    for (const mini_python::TermLine& line : screen->state().session().console())
      out << QString::fromStdU16String(line.text);
  return out;
}

QWidget* JourneyApp::findToolTip(const QString& tip) const {
  for (QWidget* w : window_->findChildren<QWidget*>())
    if (w->toolTip() == tip && onScreen(w, window_.get())) return w;
  return nullptr;
}

QWidget* JourneyApp::programArea() const {
  ChallengeScreen* screen = challenge();
  return screen ? screen->programView()->viewport() : nullptr;
}

void JourneyApp::dragAndDrop(QWidget* widget, QPoint to) {
  ASSERT_NE(widget, nullptr);
  QWindow* handle = window_->windowHandle();
  const QPoint from = widget->mapTo(window_.get(), widget->rect().center());
  // The game's drags are its own (no platform drag loop): the pointer through the window.
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  QTest::mouseMove(handle, from + QPoint(0, -QApplication::startDragDistance() * 2));
  QTest::mouseMove(handle, (from + to) / 2);
  QTest::mouseMove(handle, to);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
}

void JourneyApp::screenshot(const QString& name) const {
  // What the learner sees is the next frame: the layouts and redraws already asked for are
  // done first (a grab at once can catch a rebuilt palette before its layout ran).
  QTest::qWait(60);
  const QString dir = QString::fromStdString(testing::sourceRootDir()) + "/build/play/journeys";
  QDir().mkpath(dir);
  window_->grab().save(dir + "/" + name + ".png");
}

nlohmann::json readPreferences(const ConfigFolder& folder) {
  std::ifstream in(folder.preferenceFile(), std::ios::binary);
  if (!in) return nullptr;
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

}  // namespace trevalin::journeys

namespace trevalin::journeys {

void writePreferences(const ConfigFolder& folder, const nlohmann::json& values) {
  std::ofstream out(folder.preferenceFile(), std::ios::binary | std::ios::trunc);
  out << values.dump();
}

nlohmann::json returningPlayer() {
  return {{"trevalin_seen_story_intro", true},
          {"trevalin_seen_onboarding_tour", true},
          {"trevalin_seen_onboarding_level_zero", true},
          {"trevalin_seen_duz_hint_guide", true}};
}

}  // namespace trevalin::journeys
