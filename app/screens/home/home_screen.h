// The home screen: the counters in the title bar with the "Más" menu and, below, one section
// per world of the content pack — its card and its level path.
//
// Once shown, it opens the how-to-play tour by itself until the tour has been seen, and asks
// the update check whether to offer a newer version. The XP, gem and key counters open the
// shop; the menu reaches every other screen: profile, shop, sound, free mode and the tour (and,
// with a signed-in player, ranking and community).
//
// The screen keeps no progress of its own. The counter chips watch their stores and redraw by
// themselves; the world sections are built from the stores and rebuilt (`_redraw`) after
// anything that may change them returns: a challenge, a dialog that spent or unlocked. Every
// continuation after a wait checks that the screen is still shown first.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"
#include "app/progression/chest_rules.h"
#include "app/progression/home_menu.h"
#include "app/progression/level_path.h"
#include "app/services/observable.h"

class QLabel;
class QScrollArea;

namespace trevalin {

class AppBar;
class AppRoot;
class LevelPathView;
class WaveClock;

// Everything a challenge is opened with, as the workspace will take it.
struct ChallengeLaunch {
  const Challenge* challenge = nullptr;  // none: free mode
  const ContentPack* pack = nullptr;
  std::vector<BlockDefPtr> palette;
  std::string title;
  bool grantsWorldKey = false;
  bool isSecretLevel = false;
  bool isTutorial = false;
};

// A secret level as the master chest opens it: its own palette and title, in the secret-level
// look, granting no world key.
ChallengeLaunch secretLevelLaunch(const Challenge& challenge, const ContentPack& pack);

// The texts of the locked-level dialog for a gem count.
struct LockedDialogTexts {
  std::string title;
  std::string text;
  std::string closeLabel;
  std::string unlockLabel;
  bool unlockEnabled = false;
};
LockedDialogTexts lockedDialogTexts(std::int64_t gems);

// "3 / 10 retos completados".
std::string completedLine(std::size_t completed, std::size_t total);

class HomeScreen : public QWidget {
  Q_OBJECT
 public:
  explicit HomeScreen(AppRoot& root, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // The loaded pack, or none when the load failed.
  const std::optional<ContentPack>& pack() const { return _pack; }
  const QString& loadError() const { return _loadError; }
  // The world paths as now shown, in the pack's order.
  std::vector<LevelPathView*> paths() const;
  WaveClock* wave() const { return _waveController; }
  AppBar* appBar() const { return appBar_; }
  // The tappable counters and the menu button, as the title bar shows them.
  QWidget* xpChip() const { return xpChip_; }
  QWidget* gemsChip() const { return gemsChip_; }
  QWidget* keysChip() const { return keysChip_; }
  QWidget* forgeButton() const { return forgeButton_; }
  QWidget* moreMenuButton() const { return moreButton_; }
  QWidget* streakChip() const { return streakChip_; }

  // The free-mode palette of `pack`.
  static std::vector<BlockDefPtr> _allBlocks(const ContentPack& pack) { return home::allBlocks(pack); }

  // Builds the world sections again from the stores.
  void _redraw();
  // What tapping an open node does.
  void _openChallenge(const ChallengeLaunch& launch);
  void _showLockedDialog(const Challenge& challenge, bool grantsWorldKey);
  void _confirmForgeMasterKey();
  void _openWorldStory(std::size_t worldIndex);
  // Pushes the shop and redraws when it closes.
  void _openShop();
  void _showMoreSheet();
  // What the sheet's entry does once the sheet has closed.
  void openMenuEntry(home::MoreMenuItem item);
  void _openFreeMode();
  // Pushes the tour (the pack loaded) and redraws when it closes.
  void openTour();
  void _maybeShowOnboarding();
  void _maybeCheckForUpdate();
  // Scrolls the paths so that the level to play next stands in the middle of the view.
  void revealNextLevel();
  // The prompt for `update`, a newer version the player has not declined.
  void showUpdatePrompt(const UpdateInfo& update);

  // Chests (home_screen_chests.cpp). A tap while a chest or master-chest flow is running (from the
  // tap to its last dialog or the screen it opens) is ignored.
  void _onChestTap(std::size_t worldIndex, const std::string& chestId, bool unlocked);
  void _onMasterChestTap(std::size_t worldIndex, const std::string& masterChestId);
  bool chestFlowRunning() const { return chestFlowRunning_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* _body();
  QWidget* _worldSection(const World& world, std::size_t worldIndex);
  QWidget* _worldCard(const World& world, const home::WorldPath& path);
  ChallengeLaunch launchFor(const Challenge& challenge, bool grantsWorldKey) const;
  bool stillShown() const;
  void buildAppBar();
  void refreshKeysChip();
  // The streak chip as the store is now: hidden below 1, lit while the day is active.
  void refreshStreakChip();

  void _handleLockedChestTap(std::size_t worldIndex, const std::string& chestId);
  void _handleUnlockedChestTap(std::size_t worldIndex, const std::string& chestId);
  void _resolveChestKeyChoice(std::size_t worldIndex, const std::string& chestId,
                              std::optional<home::ChestKeyChoice> choice);
  void _grantChestReward(std::size_t worldIndex, const std::string& chestId, home::ChestKeyChoice choice);
  // Answers through `done` whether the master chest was opened now.
  void _tryOpenMasterChest(std::size_t worldIndex, const std::string& masterChestId, std::function<void(bool)> done);
  // Answers the chosen secret level through `done`, or null.
  void _showSecretLevelsDialog(std::size_t worldIndex, std::function<void(const Challenge*)> done);
  void endChestFlow() { chestFlowRunning_ = false; }
  // The rebuilt master chest node of that id plays its opening.
  void playMasterChestOpening(const std::string& masterChestId);

  AppRoot& root_;
  std::optional<ContentPack> _pack;
  QString _loadError;
  WaveClock* _waveController;
  AppBar* appBar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::vector<LevelPathView*> paths_;

  // Counter chips and what they watch.
  QWidget* xpChip_ = nullptr;
  QWidget* gemsChip_ = nullptr;
  QWidget* keysChip_ = nullptr;
  QWidget* moreButton_ = nullptr;
  QWidget* streakChip_ = nullptr;
  QLabel* streakText_ = nullptr;
  QLabel* xpText_ = nullptr;
  QLabel* gemsText_ = nullptr;
  QLabel* keysText_ = nullptr;
  QWidget* masterKeysPart_ = nullptr;
  QLabel* masterKeysText_ = nullptr;
  QWidget* forgeButton_ = nullptr;
  QWidget* forgePart_ = nullptr;  // the forge with the 5 px before it
  std::vector<Subscription> subscriptions_;
  bool chestFlowRunning_ = false;
  // The paths open on the next level once, when the screen is first shown; later rebuilds keep
  // the place the learner scrolled to.
  bool revealedNextLevel_ = false;
};

}  // namespace trevalin
