// The keyboard focus: where it goes, and whether its mark shows.
//
// The mark (the yellow ring) shows only where the keyboard moved the focus: Tab, Shift+Tab, a
// shortcut, or a key whose handling moved it (Enter answering a dialog hands the focus back).
// A click, or a focus handed back after a click, shows none, however long after the click it
// comes and whether or not a button is still held. The tracker tells the two apart by the
// reason Qt gives for the move and by the last input that reached the application, a key or
// a pointer's press.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QApplication;

namespace trevalin {

class KeyboardFocus : public QObject {
  Q_OBJECT
 public:
  // Once per application: later calls answer the one in place.
  static KeyboardFocus* install(QApplication& app);
  // The one in place, or null before install().
  static KeyboardFocus* instance();

  // The widget that holds the focus and got it from the keyboard, or null.
  QWidget* marked() const;

 Q_SIGNALS:
  // The focus moved; `marked` is where it went when the keyboard moved it, else null.
  void markMoved(QWidget* marked);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit KeyboardFocus(QApplication& app);
  void focusArrived(QWidget* widget, Qt::FocusReason reason);
  friend void markKeyMoveWithin(QWidget* widget);

  QPointer<QWidget> marked_;
  bool lastInputWasKey_ = false;
};

// Whether `widget` (or the widget it hands its focus to) has the focus that the keyboard put
// there: whether it draws the focus mark now.
bool showsKeyboardFocus(const QWidget* widget);

// A key moved the keyboard's place inside `widget`, which has the focus and draws its own
// places (the rows of a menu): it shows the mark from now on.
void markKeyMoveWithin(QWidget* widget);

// Gives the focus to `preferred` when it is still a place for it (shown, enabled, in the same
// window as `fallback`), else to `fallback`, which holds it even without a focus policy of its
// own: a screen or a workspace on which no key acts.
void returnFocus(QWidget* preferred, QWidget* fallback);

// Holds the keyboard inside `layer` (a dialog, a sheet, a menu over its parent, the host) from
// when it is shown until this is deleted: the layer takes the focus when it is shown; a focus
// that goes anywhere else in the host meanwhile (a run's input row, say) comes back to where
// it was in the layer, unless a layer opened later holds it; Enter (Return or the keypad's)
// presses the button inside the layer that has the focus. Owned by the layer; the layer
// deletes it before it hands the focus back as it closes. Its Tab stays inside through
// moveFocusWithin() from the layer's focusNextPrevChild().
class KeyboardHold : public QObject {
 public:
  explicit KeyboardHold(QWidget* layer);
  ~KeyboardHold() override;
  // The last control behind the layer that took the focus while the layer held it (the input
  // row a run opened): the place for the focus once the layer closes. Null when none did.
  QWidget* claimedBehind() const { return claimedBehind_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void focusMoved(QWidget* now);
  bool holdsTheNewest() const;

  QWidget* layer_;
  QPointer<QWidget> lastInside_;
  QPointer<QWidget> claimedBehind_;
};

// Tab and Shift+Tab inside `root` (a dialog, a sheet, a menu): moves the focus to the next
// (or previous) control inside it that Tab reaches, round from the last to the first, never
// out of it. A focus on a control just hidden or disabled goes to `root` itself, which no key
// presses, and so does the focus when nothing inside takes Tab. Answers true: the key is used.
bool moveFocusWithin(QWidget* root, bool next);

}  // namespace trevalin
