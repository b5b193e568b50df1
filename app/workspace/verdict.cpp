/*
 * Judges a challenge program and turns the outcome into the dialog's texts. `judgeAndReward` reads
 * the completion state before it grants anything, stops at the hint when the program is wrong, and
 * otherwise calls the keepers in a fixed order; `texts` chooses among the dialog's three looks
 * from the returned verdict alone.
 */
#include "app/workspace/verdict.h"

#include "app/services/experience_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"

namespace trevalin {

Verdict VerdictRules::judgeAndReward(const Challenge& challenge, std::int64_t indentSize, const BlockList& blocks,
                                     bool grantsWorldKey, const std::function<void()>& playVictoryMusic) {
  Verdict v;
  // Only the program's text is judged: what the run printed, drew or raised plays no part.
  v.correct = CodeEngine::validate(blocks, challenge, indentSize);
  // Read before any grant, so the first correct run counts as a first completion.
  v.repeat = ScoreKeeper::isCompleted(challenge.id);
  // Set for a wrong program too, but granted only on the correct path below.
  v.xp = v.repeat ? ExperienceKeeper::repeatXp(challenge.points) : challenge.points;
  if (!v.correct) {
    std::string hint = CodeEngine::diagnose(blocks, challenge);
    if (!hint.empty()) v.hint = std::move(hint);
    return v;
  }
  // The roll's own result is not used: a drop shows up as a higher count after the roll than
  // before it.
  const std::int64_t masterKeysBefore = KeyKeeper::masterKeys().value();
  ScoreKeeper::award(challenge.id, challenge.points);
  ExperienceKeeper::awardForChallenge(v.xp);
  KeyKeeper::rollMasterKeyDrop();
  if (playVictoryMusic) playVictoryMusic();
  v.masterKeyDropped = KeyKeeper::masterKeys().value() > masterKeysBefore;
  // Once a challenge's key has been claimed, `keyEarned` stays false on later correct runs.
  if (grantsWorldKey && !KeyKeeper::hasClaimedKeyFor(challenge.id)) v.keyEarned = KeyKeeper::earnKey(challenge.id);
  return v;
}

std::string VerdictRules::xpLine(const Verdict& verdict) {
  const std::string xp = std::to_string(verdict.xp);
  if (verdict.repeat) return "Ya habías completado este reto — ganaste " + xp + " XP (experiencia) por repetirlo.";
  return "Ganaste " + xp + " XP (experiencia).";
}

// A wrong program ignores `isSecretLevel`; with no hint it shows `kNoHintText`.
VerdictTexts VerdictRules::texts(const Verdict& verdict, bool isSecretLevel) {
  if (!verdict.correct) return {"🤔", "Aún no", verdict.hint.value_or(kNoHintText), "Seguir intentando"};
  if (isSecretLevel) return {"⚡", "¡Nivel secreto superado!", xpLine(verdict), "Aceptar"};
  return {"🎉", "¡Correcto!", xpLine(verdict), "Aceptar"};
}

}  // namespace trevalin
