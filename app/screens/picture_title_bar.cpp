#include "app/screens/picture_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/picture_view.h"

namespace trevalin {

AppBar* pictureTitleBar(std::string_view picture, const QString& title, std::function<void()> onBack, QWidget* parent) {
  auto* bar = new AppBar(QString(), std::move(onBack), parent);
  // The bar lays out: back button, a gap, then a stretch; picture and title go before the
  // stretch, so actions added later stay at the right end.
  auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
  auto* label = new QLabel(title, bar);
  label->setObjectName("appBarTitle");
  label->setTextFormat(Qt::PlainText);
  label->setProperty(kThemeRole, kRoleTitle);
  label->setFont(buildTheme().titleText.withSize(20).font());
  auto* icon = new PictureView(picture, QSizeF(28, 28), bar);
  const int at = row ? row->count() - 1 : 0;
  if (row) {
    row->insertWidget(at, icon, 0, Qt::AlignVCenter);
    row->insertSpacing(at + 1, 10);
    row->insertWidget(at + 2, label, 0, Qt::AlignVCenter);
  }
  return bar;
}

}  // namespace trevalin
