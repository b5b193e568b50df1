// Screens that the screenshot tool can show on their own, by name, with sample state.
// Each screen's author adds its row to the table in screen_gallery.cpp.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace trevalin {

class AppRoot;

// Names of the screens the gallery can build.
QStringList galleryScreenNames();
// A new screen for `name`, parented to `root`, or null for an unknown name.
QWidget* makeGalleryScreen(const QString& name, AppRoot& root);

}  // namespace trevalin
