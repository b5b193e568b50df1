// The console's input row field: the console's yellow for its text and for its caret, which
// blinks at the platform's rate and shows at once after every edit or move.
#pragma once

#include <QLineEdit>
#include <QTimer>

namespace trevalin {

class ConsoleInputField : public QLineEdit {
 public:
  static constexpr QRgb kInk = 0xFFFFD43B;

  ConsoleInputField();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void showCaret();

  QTimer blink_;
  bool caretOn_ = false;
};

}  // namespace trevalin
