// Choosing what goes into a hole, over the screen that holds it:
//
// - the picker sheet: "Elige una opción", the hole's options, the program's variables under
//   "Tus variables", and "Escribirlo yo", which goes on to the typing dialog;
// - the typing dialog: "Escribe el valor", a code field taking the focus, a way into the
//   function reference that inserts the chosen entry at the cursor, "Cancelar" and "Listo";
// - the menu of a fixed-choice hole, with a check mark on the current value.
//
// Each takes plain values and answers once through its callback (none when dismissed); the
// sheet and the dialog are the shared overlays, so they go away with their host and never
// answer after it. What an answer does to the program is the caller's.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>


class QLineEdit;

namespace trevalin {

class BottomSheet;
class KeyboardHold;
class ModalDialog;

// What the picker gave: a text (an option or what was typed), or a variable by its name.
struct ValuePick {
  enum class Kind { text, variable };
  Kind kind = Kind::text;
  std::string value;
  friend bool operator==(const ValuePick&, const ValuePick&) = default;
};

// Opens the function reference over `host` and answers with the text of the entry chosen,
// or none. Empty: the typing dialog offers no way into the reference.
using ReferencePicker = std::function<void(QWidget* host, std::function<void(std::optional<QString>)> done)>;

inline const QString kTypingHint = QStringLiteral("ej: \"Hola mundo\"  o  edad");

// The picker sheet. `variables` are the program's known variables; those equal to an option
// are not offered twice. "Escribirlo yo" closes the sheet and opens the typing dialog (while
// the host is still there), whose answer is the picker's.
BottomSheet* pickValue(QWidget* host, const std::vector<std::string>& options, const std::vector<std::string>& variables,
                       const std::optional<std::string>& current, std::function<void(std::optional<ValuePick>)> done,
                       ReferencePicker reference = {});

// The typing dialog, prefilled with `current`. "Listo" and Enter answer the field's text (an
// empty one too); "Cancelar", Escape or a tap outside answer none.
ModalDialog* typeValue(QWidget* host, const std::optional<std::string>& current,
                       std::function<void(std::optional<std::string>)> done, ReferencePicker reference = {});

// Replaces the field's selection (none: inserts at the cursor) with `text`, leaving the cursor
// right after it.
void insertAtCursor(QLineEdit* field, const QString& text);

// The menu of a fixed-choice hole: a white raised card with one 32 high row per option, a
// check mark on the current one. Opens below `anchor` (in `host` coordinates); a tap on a row
// answers its index, a tap outside or Escape none. It holds the keyboard while open: Tab,
// Shift+Tab and the arrows go round its rows (from the checked one), Enter or Space answers
// the row they are on.
class ChoiceMenu : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 32;

  static ChoiceMenu* open(QWidget* host, const QRect& anchor, const std::vector<std::string>& options,
                          const std::string& current, std::function<void(std::optional<std::size_t>)> done);

  const std::vector<QString>& options() const { return options_; }
  std::optional<std::size_t> checkedRow() const { return checked_; }
  // Where row `row` is drawn, in this widget's coordinates.
  QRect rowRect(std::size_t row) const;
  void dismiss() { answer(std::nullopt); }
  ~ChoiceMenu() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  ChoiceMenu(QWidget* host, std::vector<QString> options, std::optional<std::size_t> checked,
             std::function<void(std::optional<std::size_t>)> done);
  void answer(std::optional<std::size_t> row);
  void moveKeyRow(bool next);

  std::vector<QString> options_;
  std::optional<std::size_t> checked_;
  std::function<void(std::optional<std::size_t>)> done_;
  bool answered_ = false;
  KeyboardHold* hold_;
  std::size_t keyRow_;  // the row Enter or Space answers
};

}  // namespace trevalin
