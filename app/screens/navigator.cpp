#include "app/screens/navigator.h"

#include <stdexcept>

namespace trevalin {

QWidget* Navigator::_build(ScreenName name, ScreenArgs args) const {
  const auto factory = factories_.find(name);
  // Every name has its factory from the catalogue; a missing one is a fault of the build.
  if (factory == factories_.end()) throw std::logic_error("no screen is defined for this name");
  return factory->second(std::move(args));
}

QWidget* Navigator::open(ScreenName name, ScreenArgs args, NavigationStack::ResultHandler onResult) {
  QWidget* screen = _build(name, std::move(args));
  stack_.push(screen, std::move(onResult));
  return screen;
}

QWidget* Navigator::replaceTop(ScreenName name, ScreenArgs args) {
  QWidget* screen = _build(name, std::move(args));
  stack_.replace(screen);
  return screen;
}

}  // namespace trevalin
