// Duz's paid hints and the one-time guide that points at them, for challenge mode.
//
// A hint costs kHintCost gems: the next block to place (counted, not checked), or, when the
// challenge starts from a faulty program, the line to look at. What a hint would say is a pure
// function of the challenge, the program and the gems (`planHint`), so it is tested without a
// screen; `Hints` runs the flow: the question, the spending and the answer. The gems are
// checked again when they are spent (the count may have changed while the question was open)
// and a second request while one is in flight is ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/models/models.h"

namespace trevalin {

class ChallengeScreenState;

// Every placed block with its depth (0 at the top level, one more inside each body), top to
// bottom.
struct IndentedLine {
  PlacedBlockPtr block;
  std::int64_t depth = 0;
};
std::vector<IndentedLine> _flattenWithIndent(const BlockList& blocks, std::int64_t indent = 0);

// The first line of the program that differs from `solution` (template, depth, hole texts), or
// the first extra line; none when the program matches it whole.
std::optional<std::size_t> _lineToCheck(const BlockList& blocks, const Solution& solution);

struct HintPlan {
  // Set: the hint ends with this notice, and nothing is spent.
  std::string notice;
  // Otherwise: the question's body, and what Duz answers once paid.
  std::string askBody;
  std::string answerBody;
  // The block shown with the answer (the paid hint only).
  BlockDefPtr block;
};
HintPlan planHint(const Challenge& challenge, const BlockList& placed, std::int64_t gems);

std::string notEnoughGemsNotice(std::int64_t gems);

class HintDialogs {
 public:
  // "¿Pedirle una pista a Duz?" with "Cancelar" and "Usar pista"; dismissing answers false.
  virtual void askHint(const std::string& body, std::function<void(bool)> done) = 0;
  // "Duz responde" with `body` and, when given, the picture of a fresh block of `block`.
  virtual void showHintAnswer(const std::string& body, const BlockDefPtr& block) = 0;
  // "¡Ya tienes gemas!" with its one button; `closed` is called when it closes.
  virtual void showDuzGuide(std::function<void()> closed) = 0;
  virtual void showNotice(const std::string& text) = 0;

 protected:
  ~HintDialogs() = default;
};

class Hints {
 public:
  // Both must outlive this object.
  Hints(ChallengeScreenState& state, HintDialogs& dialogs);
  ~Hints();
  Hints(const Hints&) = delete;
  Hints& operator=(const Hints&) = delete;

  // The app bar's light bulb.
  void _showHint();
  // Opening a challenge: once, for a learner with enough gems, the guide dialog and the pulse.
  void _maybeShowDuzGuide();
  // Whether the light bulb pulses now.
  bool hintButtonPulses() const;
  // A hint's question or payment is in flight.
  bool busy() const { return _busy; }

 private:
  using Alive = std::weak_ptr<Hints*>;
  static Hints* live(const Alive& alive);

  ChallengeScreenState& _state;
  HintDialogs& _dialogs;
  bool _busy = false;
  std::shared_ptr<Hints*> _alive;
};

inline constexpr const char* kAllLinesPlacedNotice = "Ya tienes todas las líneas — revisa los valores de los huecos.";
inline constexpr const char* kNothingToRepairNotice =
    "A Duz esto ya le parece correcto — capaz solo hace falta ejecutarlo.";
inline constexpr const char* kNextBlockAnswer = "El siguiente bloque que necesitas es este:";

}  // namespace trevalin
