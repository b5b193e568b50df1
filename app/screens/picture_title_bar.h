// The title bar of the screens the more menu opens: the back button, a small picture and the
// title, in the theme's title-bar look.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

class QLabel;
class QWidget;

namespace trevalin {

class AppBar;

// The bar, with `picture` (28 × 28) before `title`; its title label is named "appBarTitle".
AppBar* pictureTitleBar(std::string_view picture, const QString& title, std::function<void()> onBack,
                        QWidget* parent = nullptr);

}  // namespace trevalin
