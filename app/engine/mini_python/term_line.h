// One line of the workspace console, with the kind that decides how it is drawn.
//
// The interpreter only produces output text and the end of a run; the workspace turns them
// into lines (splitting output at line breaks, echoing answers). Declared beside the
// interpreter because the end-of-run lines come from it.
#pragma once

#include <string>

namespace trevalin::mini_python {

// In the order the console declares them.
enum class TermLineKind {
  output,     // what the program printed, one line per line break
  echoInput,  // "> " and a line the learner typed for input()
  error,      // the message of a failed run
  info,       // "— programa terminado —" / "— ejecución detenida —"
};

struct TermLine {
  std::u16string text;  // without the line break
  TermLineKind kind = TermLineKind::output;

  friend bool operator==(const TermLine&, const TermLine&) = default;
};

}  // namespace trevalin::mini_python
