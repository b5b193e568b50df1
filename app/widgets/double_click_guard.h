// A double click acts once: when the first click of a gesture has acted (answered a dialog:
// bought, opened a chest, paid for a hint, closed what covered the screen), the second press
// of that double click and its release reach no widget at all, wherever they land — not the
// price button that stood behind "Comprar", nor a second chest.
//
// The platform marks that second press as a double click (widgets receive it as
// MouseButtonDblClick in place of a press), so no clock is needed: the watch ends at the
// next plain press, which begins a new gesture and goes through.
#pragma once

namespace trevalin {

// Called by a control that has just acted on a click.
void swallowTheSecondPressOfThisClick();

// Whether the second press of the last acting click is still awaited.
bool awaitingTheSecondPressOfAClick();

}  // namespace trevalin
