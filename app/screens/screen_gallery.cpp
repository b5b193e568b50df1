/*
 * Looks screens up by name in a fixed table of factories. With the table empty, as here, the name
 * list is empty and every lookup returns null.
 */
#include "app/screens/screen_gallery.h"

#include <functional>
#include <utility>
#include <vector>

#include "app/app_root.h"

namespace trevalin {
namespace {

using Factory = std::function<QWidget*(AppRoot&)>;

const std::vector<std::pair<QString, Factory>>& gallery() {
  static const std::vector<std::pair<QString, Factory>> rows = {
      // {"home", [](AppRoot& root) { return new HomeScreen(root); }},
  };
  return rows;
}

}  // namespace

QStringList galleryScreenNames() {
  QStringList names;
  for (const auto& row : gallery()) names << row.first;
  return names;
}

// The first row whose name matches builds the screen.
QWidget* makeGalleryScreen(const QString& name, AppRoot& root) {
  for (const auto& row : gallery())
    if (row.first == name) return row.second(root);
  return nullptr;
}

}  // namespace trevalin
