/*
 * Builds the share form's two fields, hands them to `ModalDialog::open` with "Cancelar" and
 * "Publicar", and wires the title field to the "Publicar" button. The answer reaches `done` only
 * through the dialog's callback.
 */
#include "app/widgets/guidance/share_details_dialog.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/theme.h"
#include "app/widgets/overlays.h"

namespace trevalin {
namespace {

constexpr const char* kOutlined = "border: 1px solid #79747E; border-radius: 4px; padding: 8px 10px; background: white;";

}  // namespace

ModalDialog* openShareDetailsDialog(QWidget* host, std::function<void(std::optional<TypedShareDetails>)> done) {
  auto* fields = new QWidget;
  auto* column = new QVBoxLayout(fields);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* title = new QLineEdit(fields);
  title->setObjectName("shareTitle");
  title->setPlaceholderText("Título del reto");
  title->setStyleSheet(QString("QLineEdit { %1 }").arg(kOutlined));
  column->addWidget(title);
  auto* description = new QPlainTextEdit(fields);
  description->setObjectName("shareDescription");
  description->setPlaceholderText("Descripción o pista");
  description->setTabChangesFocus(true);
  description->setStyleSheet(QString("QPlainTextEdit { %1 }").arg(kOutlined));
  // Two lines of text and the field's own padding.
  description->setFixedHeight(2 * QFontMetrics(description->font()).lineSpacing() + 2 * 8 + 2 * 2 + 8);
  column->addWidget(description);

  // The callback reads the fields through guards, so a field already destroyed yields no details
  // instead of a dangling read.
  QPointer<QLineEdit> titleGuard(title);
  QPointer<QPlainTextEdit> descriptionGuard(description);
  ModalDialog* dialog = ModalDialog::open(
      host, "Compartir con la comunidad", QString(), {{"Cancelar"}, {"Publicar", false}},
      [titleGuard, descriptionGuard, done = std::move(done)](std::optional<int> answer) {
        // Button 1 is "Publicar"; "Cancelar" (0) and no answer both give `std::nullopt`.
        if (answer != 1 || !titleGuard || !descriptionGuard) return done(std::nullopt);
        done(TypedShareDetails{titleGuard->text().trimmed(), descriptionGuard->toPlainText().trimmed()});
      },
      fields);
  dialog->setObjectName("shareDetailsDialog");
  QPushButton* publish = dialog->button("Publicar");
  // `textChanged` fires only on edits, so the button's state before the first keystroke is
  // whatever the dialog set up.
  QObject::connect(title, &QLineEdit::textChanged, publish,
                   [publish](const QString& text) { publish->setEnabled(!text.trimmed().isEmpty()); });
  QPointer<ModalDialog> dialogGuard(dialog);
  // Enter in the title presses "Publicar" through the dialog, guarded in case the dialog is
  // already gone.
  QObject::connect(title, &QLineEdit::returnPressed, dialog, [dialogGuard] {
    if (dialogGuard) dialogGuard->press("Publicar");
  });
  title->setFocus();
  return dialog;
}

}  // namespace trevalin
