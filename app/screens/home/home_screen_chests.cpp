// The home screen's chest flows: the key chest (locked or open), its spending and reward, and
// the master chest with its secret levels.
//
// Each flow runs from a tap through its dialogs; only one runs at a time (`chestFlowRunning_`),
// so a second tap meanwhile does nothing. Dialog texts use the counts read when the dialog
// opens; the spending in chest_rules checks the stores again when it runs and refuses without
// a word when they changed. After every wait the screen checks it is still shown before it
// redraws, shows a dialog or navigates; the chest sound plays regardless.
#include <QPointer>
#include <QString>
#include <memory>

#include "app/app_root.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/screens/home/secret_levels_dialog.h"
#include "app/services/audio_manager.h"
#include "app/services/key_keeper.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/overlays.h"

namespace trevalin {
namespace {

std::vector<DialogAction> dialogActions(const std::vector<std::string>& labels) {
  std::vector<DialogAction> actions;
  for (const std::string& label : labels) actions.push_back({QString::fromStdString(label)});
  return actions;
}

}  // namespace

ChallengeLaunch secretLevelLaunch(const Challenge& challenge, const ContentPack& pack) {
  return {&challenge, &pack, challenge.palette, challenge.title, false, true, false};
}

// ---- key chest -----------------------------------------------------------------------

void HomeScreen::_onChestTap(std::size_t worldIndex, const std::string& chestId, bool unlocked) {
  if (chestFlowRunning_ || !_pack || worldIndex >= _pack->worlds.size()) return;
  chestFlowRunning_ = true;
  if (unlocked) _handleUnlockedChestTap(worldIndex, chestId);
  else _handleLockedChestTap(worldIndex, chestId);
}

void HomeScreen::_handleLockedChestTap(std::size_t worldIndex, const std::string& chestId) {
  const home::ChestDialog d = home::lockedChestDialog(KeyKeeper::masterKeys().value());
  QPointer<HomeScreen> self(this);
  ModalDialog::open(this, QString::fromStdString(d.title), QString::fromStdString(d.text), dialogActions(d.actions),
                    [self, worldIndex, chestId, answers = d.answers](std::optional<int> index) {
                      if (!self) return;
                      std::optional<home::ChestKeyChoice> choice;
                      if (index && *index >= 0 && static_cast<std::size_t>(*index) < answers.size())
                        choice = answers[static_cast<std::size_t>(*index)];
                      self->_resolveChestKeyChoice(worldIndex, chestId, choice);
                    });
}

void HomeScreen::_handleUnlockedChestTap(std::size_t worldIndex, const std::string& chestId) {
  const World& world = _pack->worlds[worldIndex];
  const home::ChestDialog d = home::unlockedChestDialog(home::chestKeyCost(world), KeyKeeper::keys().value(),
                                                        KeyKeeper::masterKeys().value());
  QPointer<HomeScreen> self(this);
  ModalDialog::open(this, QString::fromStdString(d.title), QString::fromStdString(d.text), dialogActions(d.actions),
                    [self, worldIndex, chestId, answers = d.answers](std::optional<int> index) {
                      if (!self) return;
                      std::optional<home::ChestKeyChoice> choice;
                      if (index && *index >= 0 && static_cast<std::size_t>(*index) < answers.size())
                        choice = answers[static_cast<std::size_t>(*index)];
                      self->_resolveChestKeyChoice(worldIndex, chestId, choice);
                    });
}

void HomeScreen::_resolveChestKeyChoice(std::size_t worldIndex, const std::string& chestId,
                                        std::optional<home::ChestKeyChoice> choice) {
  if (!choice) {
    endChestFlow();
    return;
  }
  if (*choice == home::ChestKeyChoice::shop) {
    if (!stillShown()) {
      endChestFlow();
      return;
    }
    // The shop may sell keys; back from it the paths are rebuilt, and the chest dialog does
    // not come back by itself.
    QPointer<HomeScreen> self(this);
    root_.navigator().open(ScreenName::shop, {}, [self](const QVariant&) {
      if (!self) return;
      self->endChestFlow();
      if (self->stillShown()) self->_redraw();
    });
    return;
  }
  _grantChestReward(worldIndex, chestId, *choice);
}

void HomeScreen::_grantChestReward(std::size_t worldIndex, const std::string& chestId, home::ChestKeyChoice choice) {
  const std::optional<std::int64_t> gems =
      home::spendAndOpenChest(chestId, choice, home::chestKeyCost(_pack->worlds[worldIndex]));
  endChestFlow();
  if (!gems) {
    // Nothing was spent: the chest was opened meanwhile or the keys ran short. The path shows
    // how things stand now.
    if (stillShown()) _redraw();
    return;
  }
  AudioManager::instance().playSfx(Sfx::abrirCofre);
  if (!stillShown()) return;
  _redraw();
  ModalDialog::open(this, QString::fromUtf8(home::kChestOpenedTitle), QString::fromStdString(home::chestOpenedText(*gems)),
                    {{QString::fromUtf8(home::kChestOpenedAction)}}, [](std::optional<int>) {});
}

// ---- master chest --------------------------------------------------------------------

void HomeScreen::_onMasterChestTap(std::size_t worldIndex, const std::string& masterChestId) {
  if (chestFlowRunning_ || !_pack || worldIndex >= _pack->worlds.size()) return;
  chestFlowRunning_ = true;
  QPointer<HomeScreen> self(this);
  const auto toList = [self, worldIndex] {
    // The pack is loaded with the screen; without one there is nothing to list.
    if (!self) return;
    if (!self->_pack || !self->stillShown()) {
      self->endChestFlow();
      return;
    }
    self->_showSecretLevelsDialog(worldIndex, [self](const Challenge* chosen) {
      if (!self) return;
      self->endChestFlow();
      if (!chosen || !self->stillShown()) return;
      // The workspace in its secret-level look; coming back rebuilds the paths.
      self->_openChallenge(secretLevelLaunch(*chosen, *self->_pack));
    });
  };
  if (KeyKeeper::isMasterChestOpened(masterChestId)) {
    toList();
    return;
  }
  _tryOpenMasterChest(worldIndex, masterChestId, [self, toList](bool opened) {
    if (!self) return;
    if (!opened) {
      self->endChestFlow();
      return;
    }
    toList();
  });
}

void HomeScreen::_tryOpenMasterChest(std::size_t worldIndex, const std::string& masterChestId,
                                     std::function<void(bool)> done) {
  const std::int64_t cost = home::masterChestKeyCost(_pack->worlds[worldIndex]);
  // A chest whose every secret level is already won holds nothing new: it costs nothing.
  const bool nothingNew = home::allSecretLevelsCompleted(_pack->worlds[worldIndex]);
  const home::MasterChestDialog d = home::masterChestDialog(cost, KeyKeeper::masterKeys().value(), nothingNew);
  QPointer<HomeScreen> self(this);
  const bool offers = d.offersOpening;
  const int openIndex = static_cast<int>(d.actions.size()) - 1;
  ModalDialog::open(this, QString::fromStdString(d.title), QString::fromStdString(d.text), dialogActions(d.actions),
                    [self, worldIndex, masterChestId, cost, nothingNew, offers, openIndex,
                     done = std::move(done)](std::optional<int> index) {
                      if (!offers || index != openIndex) {
                        done(false);
                        return;
                      }
                      // Checked again as it is paid: a level won meanwhile makes it free.
                      const bool freeNow = self && self->_pack ? home::allSecretLevelsCompleted(self->_pack->worlds[worldIndex])
                                                               : nothingNew;
                      const bool opened = home::spendAndOpenMasterChest(masterChestId, cost, freeNow);
                      if (opened) AudioManager::instance().playSfx(Sfx::abrirCofre);
                      if (self && self->stillShown()) {
                        self->_redraw();
                        if (opened) self->playMasterChestOpening(masterChestId);
                      }
                      done(opened);
                    });
}

void HomeScreen::playMasterChestOpening(const std::string& masterChestId) {
  for (LevelPathView* path : paths_)
    for (QWidget* view : path->nodeViews())
      if (auto* node = qobject_cast<MasterChestNodeView*>(view); node && node->node().chestId == masterChestId)
        node->playOpening();
}

void HomeScreen::_showSecretLevelsDialog(std::size_t worldIndex, std::function<void(const Challenge*)> done) {
  const std::vector<const Challenge*> levels = home::secretLevels(_pack->worlds[worldIndex]);
  std::vector<QString> titles;
  for (const Challenge* c : levels) titles.push_back(QString::fromStdString(c->title));
  SecretLevelsDialog::open(this, titles, [levels, done = std::move(done)](std::optional<int> index) {
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < levels.size())
      done(levels[static_cast<std::size_t>(*index)]);
    else done(nullptr);
  });
}

}  // namespace trevalin
