#include "app/workspace/verdict.h"

#include "app/engine/code_engine.h"
#include "app/services/score_keeper.h"

namespace trevalin {

Verdict judgeChallengeRun(const BlockList& program, const Challenge& challenge, std::int64_t indentSize) {
  Verdict verdict;
  verdict.solved = CodeEngine::validate(program, challenge, indentSize);
  if (verdict.solved) {
    verdict.title = "¡Reto superado!";
    verdict.text = challenge.recap.value_or("¡Tu programa es correcto!");
    verdict.buttonLabel = "Genial";
  } else {
    verdict.title = "Todavía no";
    verdict.text = CodeEngine::diagnose(program, challenge);
    verdict.buttonLabel = "Seguir intentando";
  }
  return verdict;
}

void recordVerdict(const Verdict& verdict, const Challenge& challenge) {
  if (verdict.solved) ScoreKeeper::award(challenge.id, challenge.points);
}

}  // namespace trevalin
