/*
 * Decides what a paid hint would say, then runs the flow that asks for the hint, charges for it
 * and shows it. planHint compares the placed program with the solution: for a faulty starting
 * program it finds the first line that differs, otherwise it counts the placed blocks to choose
 * the block of the next solution line. Hints passes the plan to HintDialogs, holds _busy while the
 * question is open, counts the gems again before spending, and checks the weak token and the
 * screen's shown state in each callback. The Duz guide holds the countdown until it closes.
 */
#include "app/workspace/hints.h"

#include <utility>

#include "app/services/gem_keeper.h"
#include "app/services/seen_flags.h"
#include "app/workspace/challenge_screen_state.h"

namespace trevalin {

namespace {

constexpr std::int64_t kCost = Guidance::kHintCost;

std::string costText(std::int64_t gems) {
  return "Le cuesta " + std::to_string(kCost) + " 💎 de combustible (tienes " + std::to_string(gems) + "). ";
}

bool lineMatches(const IndentedLine& line, const SolutionLine& expected) {
  // A line matches only with the same template, a depth equal to the expected indent, and every
  // expected hole answer rendered equal. Holes beyond the expected answers are not checked.
  if (line.block->def->templateText != expected.templateText || line.depth != expected.indent) return false;
  for (std::size_t j = 0; j < expected.answers.size(); ++j) {
    const RenderedValue value = line.block->renderedValue(j);
    if (!value || *value != expected.answers[j]) return false;
  }
  return true;
}

// The block a hint shows for the solution line at `index`: the palette's first block of that
// template, else the palette's first block.
BlockDefPtr blockForLine(const Challenge& challenge, std::size_t index) {
  // An empty palette gives no block, so the answer is shown without a picture.
  if (challenge.palette.empty()) return nullptr;
  for (const BlockDefPtr& def : challenge.palette) {
    if (def->templateText == challenge.solution[index].templateText) return def;
  }
  return challenge.palette.front();
}

}  // namespace

std::vector<IndentedLine> _flattenWithIndent(const BlockList& blocks, std::int64_t indent) {
  std::vector<IndentedLine> lines;
  for (const PlacedBlockPtr& block : blocks) {
    lines.push_back({block, indent});
    // Children follow their parent directly, one level deeper, so the list reads top to bottom in
    // program order.
    if (block->children) {
      for (IndentedLine& inner : _flattenWithIndent(*block->children, indent + 1)) lines.push_back(std::move(inner));
    }
  }
  return lines;
}

std::optional<std::size_t> _lineToCheck(const BlockList& blocks, const Solution& solution) {
  const std::vector<IndentedLine> lines = _flattenWithIndent(blocks);
  for (std::size_t i = 0; i < solution.size(); ++i) {
    // A program shorter than the solution points at its first missing line. Example: with a 3-line
    // solution and a program that matches those 3 lines plus one more, the result is index 3, the
    // extra line.
    if (i >= lines.size() || !lineMatches(lines[i], solution[i])) return i;
  }
  if (lines.size() > solution.size()) return solution.size();
  return std::nullopt;
}

std::string notEnoughGemsNotice(std::int64_t gems) {
  return "A Duz le faltan gemas para responder: necesita " + std::to_string(kCost) +
         " 💎 como combustible (tienes " + std::to_string(gems) +
         "). Abre cofres en el camino de niveles para conseguir más.";
}

HintPlan planHint(const Challenge& challenge, const BlockList& placed, std::int64_t gems) {
  HintPlan plan;
  if (challenge.buggyStart) {
    const std::optional<std::size_t> line = _lineToCheck(placed, challenge.solution);
    if (!line) {
      plan.notice = kNothingToRepairNotice;
    } else if (gems < kCost) {
      plan.notice = notEnoughGemsNotice(gems);
    } else {
      plan.askBody = costText(gems) + "A cambio te dice en qué línea buscar — no qué está mal ahí.";
      plan.answerBody = "Revisa la línea " + std::to_string(*line + 1) + " con cuidado.";
    }
    return plan;
  }
  // Blocks are only counted, not compared. With 2 placed and a 5-line solution, the answer shows
  // the block for solution index 2, the third line. In this branch the count is below the solution
  // size, so blockForLine's index is in range.
  const std::size_t placedCount = CodeEngine::flattenAll(placed).size();
  if (placedCount >= challenge.solution.size()) {
    plan.notice = kAllLinesPlacedNotice;
  } else if (gems < kCost) {
    plan.notice = notEnoughGemsNotice(gems);
  } else {
    plan.askBody = costText(gems) + "A cambio te dirá qué tipo de bloque va después de lo que ya colocaste.";
    plan.answerBody = kNextBlockAnswer;
    plan.block = blockForLine(challenge, placedCount);
  }
  return plan;
}

// --- the flow -----------------------------------------------------------------------------

Hints::Hints(ChallengeScreenState& state, HintDialogs& dialogs)
    : _state(state), _dialogs(dialogs), _alive(std::make_shared<Hints*>(this)) {}

Hints::~Hints() { _alive.reset(); }

Hints* Hints::live(const Alive& alive) {
  const auto self = alive.lock();
  // A token counts as live only while the object exists and its screen is still shown.
  return self && (*self)->_state.shown() ? *self : nullptr;
}

bool Hints::hintButtonPulses() const {
  const Guidance& guidance = _state.guidance();
  // Being idle makes the bulb pulse only when a hint is affordable.
  return guidance.guidePulse() || (guidance.idle() && GemKeeper::gems().value() >= kCost);
}

void Hints::_showHint() {
  // _busy blocks a second request while the question is open.
  if (!_state.challenge() || !_state.shown() || _busy) return;
  // Asking for a hint ends the guide's pulse, whether or not the hint goes ahead.
  _state._setGuidePulse(false);
  const HintPlan plan = planHint(*_state.challenge(), *_state.placed(), GemKeeper::gems().value());
  // A notice means nothing is spent and no question is asked, so _busy stays false.
  if (!plan.notice.empty()) {
    _dialogs.showNotice(plan.notice);
    return;
  }
  _busy = true;
  _dialogs.askHint(plan.askBody, [alive = Alive(_alive), plan](bool yes) {
    const auto self = alive.lock();
    if (!self) return;
    Hints& hints = **self;
    // _busy is cleared before any early return, so a cancelled or late answer frees the button.
    hints._busy = false;
    if (!yes || !hints._state.shown()) return;
    // The gems are counted again now: they may have gone while the question was open.
    const std::int64_t gems = GemKeeper::gems().value();
    if (gems < kCost) {
      hints._dialogs.showNotice(notEnoughGemsNotice(gems));
      return;
    }
    GemKeeper::spend(kCost);
    // The screen is checked again after spending, and the answer is dropped if the screen has
    // closed.
    if (!live(alive)) return;
    hints._dialogs.showHintAnswer(plan.answerBody, plan.block);
  });
}

void Hints::_maybeShowDuzGuide() {
  if (!_state.challenge() || !_state.shown()) return;
  if (GemKeeper::gems().value() < kCost) return;
  // The seen flag is set before the dialog opens, so the guide is not offered again even if the
  // screen closes right after.
  if (OnboardingKeeper::hasSeenDuzHintGuide()) return;
  OnboardingKeeper::markDuzHintGuideSeen();
  if (!_state.shown()) return;
  _state._setGuidePulse(true);
  // The game opened this dialog by itself: a countdown waits behind it.
  _state._holdCountdown();
  _dialogs.showDuzGuide([alive = Alive(_alive)] {
    if (Hints* hints = live(alive)) hints->_state._releaseCountdown();
  });
}

}  // namespace trevalin
