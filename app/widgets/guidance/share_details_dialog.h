// The dialog that asks what to call a program published to the community: "Título del reto"
// (focused at once) and "Descripción o pista" (two lines). "Publicar" stays disabled while the
// title is blank; it answers the trimmed title and description. "Cancelar", Escape or a tap
// outside answer none.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace trevalin {

class ModalDialog;

struct TypedShareDetails {
  QString title;
  QString description;
};

ModalDialog* openShareDetailsDialog(QWidget* host, std::function<void(std::optional<TypedShareDetails>)> done);

}  // namespace trevalin
