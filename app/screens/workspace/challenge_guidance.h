// The guidance and program-file parts of the workspace screen: the countdown banner, the
// tutorial's banner, ghost and pointing hand (or, outside the tutorial, the intro card), the hint button with Duz's dialogs, and the
// saved-programs sheet with its name and confirmation dialogs. It owns `ProgramFiles` and
// `Hints` and answers their dialog requests with the overlays of the screen; the screen only
// creates it, forwards its redraws and lays it out.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/widgets/guidance/guidance_widgets.h"
#include "app/workspace/hints.h"
#include "app/workspace/program_files.h"

class QVBoxLayout;

namespace trevalin {

class AppBar;
class ChallengeScreenState;
class SavedProgramsSheet;

class ChallengeGuidance final : private ProgramFilesDialogs, private HintDialogs {
 public:
  // `column` is the screen's top-level column; banners go in at `bannerIndex`. `onLeave`
  // closes the screen (the tutorial's "Volver al inicio").
  ChallengeGuidance(QWidget* screen, ChallengeScreenState& state, AppBar* appBar, QVBoxLayout* column,
                    int bannerIndex, std::function<void()> onLeave);
  ~ChallengeGuidance();

  // After the screen opened: the guide dialog when it is due.
  void opened();
  // Draws the banners, the pulse and the tutorial's overlays from the state.
  void refresh();
  // Places the ghost over `area` (the workspace box and the palette) and the hand at `firstChip`,
  // both in the screen's coordinates; `firstChip` empty when the palette has no chip laid out.
  void layoutOverlays(const QRect& area, const QRect& firstChip);

  ProgramFiles& files() { return *files_; }
  Hints& hints() { return *hints_; }
  CountdownBanner* countdownBanner() const { return countdown_; }
  TutorialBanner* tutorialBanner() const { return tutorial_; }
  DragGhost* dragGhost() const { return ghost_; }
  PointingHand* pointingHand() const { return hand_; }
  HintButton* hintButton() const { return hintButton_; }
  IntroCard* introCard() const { return intro_; }
  SavedProgramsSheet* openSheet() const;

 private:
  // ProgramFilesDialogs
  void askProgramName(const std::string& title, const std::string& initial,
                      std::function<void(std::optional<std::string>)> done) override;
  void confirm(const ConfirmQuestion& question, std::function<void(bool)> done) override;
  void showSavedPrograms(const std::vector<SavedProgram>& programs,
                         std::function<void(const SavedProgramsAction&)> onAction) override;
  // Both interfaces
  void showNotice(const std::string& text) override;
  void askShareDetails(std::function<void(std::optional<ShareDetails>)> done) override;
  // HintDialogs
  void askHint(const std::string& body, std::function<void(bool)> done) override;
  void showHintAnswer(const std::string& body, const BlockDefPtr& block) override;
  void showDuzGuide(std::function<void()> closed) override;

  void finishTutorial();

  QPointer<QWidget> screen_;
  ChallengeScreenState& state_;
  std::function<void()> onLeave_;
  std::unique_ptr<ProgramFiles> files_;
  std::unique_ptr<Hints> hints_;
  CountdownBanner* countdown_ = nullptr;
  TutorialBanner* tutorial_ = nullptr;
  QPointer<DragGhost> ghost_;
  QPointer<PointingHand> hand_;
  HintButton* hintButton_ = nullptr;
  IntroCard* intro_ = nullptr;
  QPointer<QWidget> sheet_;
};

}  // namespace trevalin
