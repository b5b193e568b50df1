// Screens open one another by name: a screen asks the app root's navigator for "the shop" or
// "a challenge, with these arguments", and the navigator builds it with the factory the screen
// catalogue gave for that name and puts it on the navigation stack. So no screen includes the
// header of a screen it opens, and each room of screens reads and builds without the others.
//
// The navigator only builds; the stack keeps owning the screens, their order and the handlers
// that receive a closed screen's result, exactly as for a screen pushed by hand.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <map>
#include <variant>

#include "app/models/models.h"
#include "app/widgets/navigation_stack.h"
#include "app/workspace/challenge_screen_state.h"

namespace trevalin {

enum class ScreenName {
  splash,
  chapterWelcome,
  home,
  login,
  profile,
  ranking,
  community,
  soundSettings,
  shop,
  tour,
  worldStory,
  challenge,
};

// The arguments of the screens that take any; the others are opened with none.
struct WorldStoryArgs {
  World world;
  QColor color;
};
struct TourArgs {
  ContentPack pack;
};
using ScreenArgs = std::variant<std::monostate, WorldStoryArgs, TourArgs, ChallengeScreenArgs>;

class Navigator {
 public:
  // Builds the screen from its arguments (of the kind its name takes); the stack then owns it.
  using Factory = std::function<QWidget*(ScreenArgs args)>;

  explicit Navigator(NavigationStack& stack) : stack_(stack) {}

  void define(ScreenName name, Factory factory) { factories_[name] = std::move(factory); }

  // Pushes the named screen over the top one; `onResult` receives what it returns when closed.
  QWidget* open(ScreenName name, ScreenArgs args = {}, NavigationStack::ResultHandler onResult = {});
  // Puts the named screen in the top one's place.
  QWidget* replaceTop(ScreenName name, ScreenArgs args = {});

  NavigationStack& stack() const { return stack_; }

 private:
  QWidget* _build(ScreenName name, ScreenArgs args) const;

  NavigationStack& stack_;
  std::map<ScreenName, Factory> factories_;
};

}  // namespace trevalin
