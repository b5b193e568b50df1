// The verdict of a challenge run: the program's text against the challenge's solutions, what
// the result dialog says about it, and the completion it earns in the score store.
#pragma once

#include <cstdint>
#include <string>

#include "app/engine/code_engine.h"
#include "app/models/models.h"

namespace trevalin {

struct Verdict {
  bool solved = false;
  std::string title;
  // The challenge's recap when solved, otherwise the hint against the closest solution.
  std::string text;
  // The dialog's one button.
  std::string buttonLabel;
};

// Judges the program; changes nothing.
Verdict judgeChallengeRun(const BlockList& program, const Challenge& challenge, std::int64_t indentSize);

// A solved verdict counts the challenge as completed at once (the level path opens the next
// level); the score store adds nothing for a second solve. An unsolved one changes nothing.
void recordVerdict(const Verdict& verdict, const Challenge& challenge);

}  // namespace trevalin
