// The catalogue of the game's screens: which class each screen name builds, and with what.
// The one place that knows every screen; the app root gives it to its navigator once.
#pragma once

namespace trevalin {

class AppRoot;
class Navigator;

void defineScreens(Navigator& navigator, AppRoot& root);

}  // namespace trevalin
