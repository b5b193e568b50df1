/*
 * Builds the gallery's challenge workspace screen. It loads the content pack and picks the first
 * challenge, optionally limited to one world or one id, whose solution has an indented line and
 * builds into a block tree. If none qualifies it falls back to the first challenge of the first
 * world. It then hands the whole pack to a new ChallengeScreen, loads the built program into its
 * workspace and runs it. An optional callback runs 300 ms later, while the screen still exists.
 */
#include "tools/gallery/challenge_gallery.h"

#include "app/platform/asset_bundle.h"
#include "app/widgets/world/turtle_canvas.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "app/app_root.h"
#include "app/engine/code_engine.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/content_loader.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/qt_run_driver.h"

namespace trevalin {

QWidget* makeChallengeGalleryScreen(AppRoot& root, std::size_t worldIndex, const ChallengeGalleryOptions& options) {
  ContentPack pack;
  try {
    pack = ContentLoader::loadPack();
  } catch (const ContentLoadError&) {
    return nullptr;
  }
  const Challenge* chosen = nullptr;
  BlockList program;
  for (std::size_t w = 0; w < pack.worlds.size(); ++w) {
    if (worldIndex != kAnyWorld && w != worldIndex) continue;
    for (const Challenge& c : pack.worlds[w].challenges) {
      if (!options.challengeId.empty() && c.id != options.challengeId) continue;
      // An indented solution line is a body under another line; challenges without one are
      // skipped, so the picture always shows a nested block.
      const bool hasBody = std::any_of(c.solution.begin(), c.solution.end(), [](const SolutionLine& l) { return l.indent > 0; });
      if (!hasBody) continue;
      try {
        program = CodeEngine::buildTree(c.solution, c.palette);
      } catch (const BuildTreeError&) {
        continue;
      }
      chosen = &c;
      break;
    }
    if (chosen) break;
  }
  // The fallback sets no program: `program` only changes when a build succeeds, so this challenge
  // opens with an empty workspace.
  if (!chosen && !pack.worlds.empty() && !pack.worlds.front().challenges.empty()) chosen = &pack.worlds.front().challenges.front();
  if (!chosen) return nullptr;
  ChallengeScreenArgs args;
  // `chosen` points into `pack.worlds`, so every field read through it must be copied before the
  // pack is moved out.
  args.challenge = *chosen;
  args.palette = chosen->palette;
  args.title = chosen->title;
  args.pack = std::move(pack);
  args.isSecretLevel = options.secretLevel;
  if (options.freeMode) {
    // Dropping the challenge leaves only its palette and pack, which is how free mode shows it.
    args.challenge.reset();
    args.title = "Modo libre";
  }
  NavigationStack* stack = &root.navigation();
  auto* screen = new ChallengeScreen(std::move(args), AudioManager::instance(),
                                     {std::make_shared<QtRunDriver>(), nullptr}, [stack] { stack->pop(); });
  // Only the first non-container block with any holes is changed, and only its last hole.
  if (worldIndex == kAnyWorld) {
    // One hole left empty, so the picture shows filled and empty holes side by side.
    for (const PlacedBlockPtr& block : CodeEngine::flattenAll(program))
      if (!block->def->isContainer && !block->values.empty()) {
        block->values.back() = std::monostate{};
        break;
      }
  }
  // With kAnyWorld this is the same block just emptied above, so the long text replaces the empty
  // hole.
  if (!options.longText.empty()) {
    for (const PlacedBlockPtr& block : CodeEngine::flattenAll(program))
      if (!block->def->isContainer && !block->values.empty()) {
        block->values.back() = options.longText;
        break;
      }
  }
  // Loaded after both edits so the workspace shows the edited program.
  screen->state()._loadWorkspaceFromBlocks(CodeEngine::workspaceToJson(program));
  if (worldIndex != kAnyWorld) {
    // The console open on the view the challenge's blocks need, with the turtle pictures.
    screen->setTurtlePictures(
        TurtlePictures::load(root.registry().get<platform::AssetBundle>(platform::kAssetsPlugin).get()));
    screen->state()._toggleConsole();
  }
  screen->state()._runFree();
  screen->redrawNow();
  if (options.then) {
    // Once the screen is shown at its size and its run has ended.
    QPointer<ChallengeScreen> shown(screen);
    // The screen is the timer's context, so the timer is dropped if the screen is destroyed first;
    // the QPointer checks again when the lambda runs.
    QTimer::singleShot(300, screen, [shown, then = options.then] {
      if (shown) then(*shown);
    });
  }
  return screen;
}

}  // namespace trevalin
