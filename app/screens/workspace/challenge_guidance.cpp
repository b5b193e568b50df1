/*
 * Builds the guidance widgets of the workspace screen and answers the dialog requests of
 * ProgramFiles and Hints with overlays on that screen. The constructor creates both helpers with
 * this object as their dialog interface. It then inserts the countdown, tutorial or intro banner
 * into the screen's column, and adds the hint button when there is a challenge. refresh later
 * redraws those widgets from the guidance state, and layoutOverlays places the tutorial's ghost
 * and hand. screen_ is a QPointer: once the screen is gone, questions answer as cancelled (nullopt
 * or false) and notices and dialogs are dropped.
 */
#include "app/screens/workspace/challenge_guidance.h"

#include <QTimer>
#include <QVBoxLayout>

#include "app/services/seen_flags.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/guidance/guidance_widgets.h"
#include "app/widgets/guidance/saved_programs_sheet.h"
#include "app/widgets/guidance/share_details_dialog.h"
#include "app/widgets/overlays.h"
#include "app/workspace/challenge_screen_state.h"

namespace trevalin {

ChallengeGuidance::ChallengeGuidance(QWidget* screen, ChallengeScreenState& state, AppBar* appBar,
                                     QVBoxLayout* column, int bannerIndex, std::function<void()> onLeave)
    : screen_(screen), state_(state), onLeave_(std::move(onLeave)) {
  // Both interfaces are private bases. The casts pick the one each helper expects, and they are
  // legal only inside this class.
  files_ = std::make_unique<ProgramFiles>(state_, static_cast<ProgramFilesDialogs&>(*this));
  hints_ = std::make_unique<Hints>(state_, static_cast<HintDialogs&>(*this));

  if (const auto boss = state_.guidance().effectiveBoss()) {
    // ownBoss is true only when the boss comes from the challenge itself, rather than reaching the
    // guidance some other way.
    const bool ownBoss = state_.challenge() && state_.challenge()->boss;
    countdown_ = new CountdownBanner(*boss, ownBoss);
    // bannerIndex grows after each insert, so the banners stack in order. With the screen's index
    // 1 (just under the app bar), the countdown lands at 1 and the tutorial banner or intro card
    // at 2.
    column->insertWidget(bannerIndex++, countdown_);
  }
  if (state_.args().isTutorial) {
    tutorial_ = new TutorialBanner;
    QObject::connect(tutorial_, &TutorialBanner::finishRequested, screen, [this] { finishTutorial(); });
    column->insertWidget(bannerIndex++, tutorial_);
    // The ghost and the hand act out dragging the palette's first block, so they exist only when
    // the palette has one.
    if (!state_.args().palette.empty()) {
      ghost_ = new DragGhost(state_.args().palette.front(), screen);
      hand_ = new PointingHand(screen);
    }
  } else {
    // In free play there is no challenge: nullptr picks the intro texts for that case, and the
    // card is told so by !challenge.
    const Challenge* challenge = state_.challenge() ? &*state_.challenge() : nullptr;
    intro_ = new IntroCard(QString::fromStdString(_introFullText(challenge)),
                           QString::fromStdString(_introLabel(challenge)), !challenge, state_.args().isSecretLevel);
    column->insertWidget(bannerIndex++, intro_);
  }
  if (state_.challenge()) {
    hintButton_ = new HintButton;
    QObject::connect(hintButton_, &QToolButton::clicked, screen, [this] { hints_->_showHint(); });
    appBar->addAction(hintButton_);
  }
}

ChallengeGuidance::~ChallengeGuidance() = default;

void ChallengeGuidance::opened() {
  if (!state_.challenge()) return;
  QPointer<QWidget> screen(screen_);
  // After the screen is on the stack, so the dialog covers it.
  QTimer::singleShot(0, screen, [this, screen] {
    if (screen) hints_->_maybeShowDuzGuide();
  });
}

void ChallengeGuidance::refresh() {
  const Guidance& guidance = state_.guidance();
  if (countdown_) countdown_->setSecondsLeft(guidance.bossSecondsLeft());
  if (tutorial_) {
    tutorial_->setStep(guidance.tutorialStep());
    // The ghost and the hand show only on the first tutorial step.
    const bool ghostShown = guidance.tutorialStep() == 0;
    if (ghost_) ghost_->setVisible(ghostShown);
    if (hand_) hand_->setVisible(ghostShown);
  }
  if (hintButton_) hintButton_->setPulsing(hints_->hintButtonPulses());
}

void ChallengeGuidance::layoutOverlays(const QRect& area, const QRect& firstChip) {
  if (ghost_) {
    ghost_->setGeometry(area);
    // The ghost covers area, so its start is relative to area. For example, area at (0, 56) and a
    // chip at (20, 400) give a start of (20, 344). An empty chip gives no start.
    ghost_->setStart(firstChip.isEmpty() ? std::nullopt : std::optional<QPointF>(firstChip.topLeft() - area.topLeft()));
    ghost_->raise();
  }
  if (hand_) {
    hand_->setVisible(!firstChip.isEmpty() && state_.guidance().tutorialStep() == 0);
    // pointAt is skipped for an empty chip, and the hand is hidden in that case anyway.
    if (!firstChip.isEmpty()) hand_->pointAt(firstChip);
  }
}

SavedProgramsSheet* ChallengeGuidance::openSheet() const {
  // null when no sheet was ever opened, or once that sheet object has been destroyed.
  return sheet_ ? sheet_->findChild<SavedProgramsSheet*>() : nullptr;
}

void ChallengeGuidance::finishTutorial() {
  OnboardingKeeper::markLevelZeroSeen();
  // The flag is written before leaving, so it is set even when the screen is already gone or no
  // longer shown.
  if (screen_ && state_.shown() && onLeave_) onLeave_();
}

// --- dialogs ---------------------------------------------------------------------------------

void ChallengeGuidance::askProgramName(const std::string& title, const std::string& initial,
                                       std::function<void(std::optional<std::string>)> done) {
  // Returning the call answers the request at once as cancelled, so done is still called exactly
  // once.
  if (!screen_) return done(std::nullopt);
  openProgramNameDialog(screen_, title, initial, std::move(done));
}

void ChallengeGuidance::confirm(const ConfirmQuestion& question, std::function<void(bool)> done) {
  if (!screen_) return done(false);
  // Cancel is button 0 and confirm is button 1. Only 1 counts as yes; dismissing the dialog
  // (nullopt) also gives false.
  ModalDialog::open(screen_, QString::fromStdString(question.title), QString::fromStdString(question.body),
                    {{QString::fromStdString(question.cancelLabel)}, {QString::fromStdString(question.confirmLabel)}},
                    [done = std::move(done)](std::optional<int> answer) { done(answer == 1); });
}

void ChallengeGuidance::showSavedPrograms(const std::vector<SavedProgram>& programs,
                                          std::function<void(const SavedProgramsAction&)> onAction) {
  if (!screen_) return;
  // The rows follow the order of programs, so a row's index i reads programs[i] in the signal
  // handlers below.
  std::vector<SavedProgramRow> rows;
  for (const SavedProgram& program : programs)
    rows.push_back({QString::fromStdString(program.name), QString::fromStdString(_formatSavedAt(program.savedAt))});
  auto* content = new SavedProgramsSheet(rows);
  // The sheet's own answer is ignored; every action arrives through the content's signals.
  BottomSheet* sheet = BottomSheet::open(screen_, content, [](std::optional<int>) {});
  sheet->setObjectName("savedProgramsBottomSheet");
  sheet_ = sheet;
  // closeThen checks the guard so that it never touches a sheet that is already destroyed.
  QPointer<BottomSheet> guard(sheet);
  // Every action but sharing closes the sheet first, then acts.
  const auto closeThen = [guard, onAction](SavedProgramsAction action) {
    if (guard) guard->answer(std::nullopt);
    onAction(action);
  };
  QObject::connect(content, &SavedProgramsSheet::importRequested, content,
                   [closeThen] { closeThen({SavedProgramsAction::Kind::importFile, {}}); });
  // programs is copied into each handler, so the index stays valid after the caller's vector is
  // gone.
  QObject::connect(content, &SavedProgramsSheet::openRequested, content, [closeThen, programs](int i) {
    closeThen({SavedProgramsAction::Kind::open, programs[static_cast<std::size_t>(i)]});
  });
  QObject::connect(content, &SavedProgramsSheet::removeRequested, content, [closeThen, programs](int i) {
    closeThen({SavedProgramsAction::Kind::remove, programs[static_cast<std::size_t>(i)]});
  });
  QObject::connect(content, &SavedProgramsSheet::shareRequested, content, [onAction, programs](int i) {
    onAction({SavedProgramsAction::Kind::share, programs[static_cast<std::size_t>(i)]});
  });
}

void ChallengeGuidance::showNotice(const std::string& text) {
  if (screen_) Notice::post(screen_, QString::fromStdString(text));
}

void ChallengeGuidance::askShareDetails(std::function<void(std::optional<ShareDetails>)> done) {
  if (!screen_) return done(std::nullopt);
  // A cancelled dialog gives nullopt. Otherwise the typed title and description are converted back
  // to std::string.
  openShareDetailsDialog(screen_, [done = std::move(done)](std::optional<TypedShareDetails> typed) {
    if (!typed) return done(std::nullopt);
    done(ShareDetails{typed->title.toStdString(), typed->description.toStdString()});
  });
}

void ChallengeGuidance::askHint(const std::string& body, std::function<void(bool)> done) {
  if (!screen_) return done(false);
  openHintQuestion(screen_, body, std::move(done));
}

void ChallengeGuidance::showHintAnswer(const std::string& body, const BlockDefPtr& block) {
  if (screen_) openHintAnswer(screen_, body, block);
}

void ChallengeGuidance::showDuzGuide(std::function<void()> closed) {
  // Without a screen no guide opens, and closed is never called.
  if (screen_) openDuzGuide(screen_, std::move(closed));
}

}  // namespace trevalin
