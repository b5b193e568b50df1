// In-window overlays over a screen: a modal dialog, a bottom sheet and the four-second notice.
//
// Each is a child of the screen it covers, so it goes away with that screen and its answer is
// then never given: a caller that waits on one needs no "still shown" check for the overlay
// itself, only for what it does afterwards. A dialog or sheet answers exactly once — with the
// index of the action pressed, or none when it was dismissed (a tap on the scrim, Escape) —
// and then deletes itself. Actions are laid out in the order given: cancel first, confirm last.
// Texts are plain text.
//
// The gesture that opened an overlay may not close it: the second press of a double click is
// swallowed wherever it lands on the overlay, and presses on the scrim are ignored for the
// platform's double-click interval after it opens, so a double click on the control that
// opened it leaves it open and presses nothing in it.
//
// While it is open it holds the keyboard: it takes the focus as it is shown, Tab and Shift+Tab
// go round the controls inside it only, and Enter presses the button that has the focus.
// Closing hands the keyboard focus back to what had it when the overlay opened (or to a control
// behind that asked for it meanwhile, like a run's input row), or to the host when that is
// gone: never to whatever control comes next in the tab chain.
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace trevalin {

class KeyboardHold;

struct DialogAction {
  QString label;
  bool enabled = true;
};

// A scrim over the whole host with something in front of it; resizes with the host.
class Overlay : public QWidget {
  Q_OBJECT
 public:
  using Answer = std::function<void(std::optional<int>)>;

  // Answers none and closes, as a tap on the scrim or Escape does.
  void dismiss();
  // Answers `index` and closes.
  void answer(std::optional<int> index);
  bool answered() const { return answered_; }
  // Whether the press that opened this overlay may still be followed by the second press of
  // its double click.
  bool withinOpeningGesture() const;

 protected:
  Overlay(QWidget* host, Answer done);
  ~Overlay() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The panel in front; a press outside it dismisses.
  virtual QWidget* panel() const = 0;
  virtual void placePanel() = 0;

 private:
  // Watches the application's presses until the first one reaches the overlay, to swallow it
  // when it is the second press of a double click.
  void guardOpeningGesture();
  bool swallowsDoubleClickOn(QObject* receiver, QEvent* event);
  void handBackFocus(QWidget* claimed);

  Answer done_;
  KeyboardHold* hold_;
  // What had the keyboard focus when the overlay opened.
  QPointer<QWidget> focusBefore_;
  bool answered_ = false;
  bool sawPress_ = false;
  bool releasePending_ = false;  // the second press was swallowed; its release goes too
  bool shown_ = false;
  QElapsedTimer opened_;
};

// A card with a title, a text and optional content over its actions. The card is as tall as
// it needs, up to the window less 24 px above and below; beyond that the text and content
// scroll between the title and the actions.
class ModalDialog : public Overlay {
  Q_OBJECT
 public:
  // Shows a dialog over `host`. `content`, when given, goes below the text (the dialog owns it).
  static ModalDialog* open(QWidget* host, const QString& title, const QString& text,
                           const std::vector<DialogAction>& actions, Answer done, QWidget* content = nullptr);

  QString title() const;
  QString text() const;
  // Puts `picture` (drawn at `size`) before the title.
  void setTitlePicture(const QPixmap& picture, const QSize& size);
  QLabel* titlePicture() const { return titlePicture_; }
  // The space between the text and the content (12 px unless set).
  void setContentGap(int gap);
  const std::vector<QPushButton*>& buttons() const { return buttons_; }
  // The button labelled `label`, or null.
  QPushButton* button(const QString& label) const;
  // Presses the action labelled `label` when it exists and is enabled; answers whether it did.
  bool press(const QString& label);

 protected:
  QWidget* panel() const override { return card_; }
  void placePanel() override;

 private:
  ModalDialog(QWidget* host, Answer done);

  QWidget* card_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* titlePicture_ = nullptr;
  QLabel* text_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

// The body of a dialog card (a column of a title row, this body and an action row): the
// text and content that scroll together between the title and the actions, in a card of
// colour `panel`. It takes the height placeDialogCard gives it, never a height of its own.
QScrollArea* newDialogBody(QWidget* card, const QColor& panel);

// Makes `card` as tall as its title row, `body` and action row need at the card's width, up to
// `overlay` less 24 px above and below, and centres it. Only a card at that limit scrolls its
// body; below it the body has no scroll bar, so its text wraps at the width it was measured at.
void placeDialogCard(QWidget* overlay, QWidget* card, QScrollArea* body);

// A sheet that rises from the bottom with rounded top corners and a grab bar; its content
// scrolls when too tall. The content answers through `answer` (or the sheet is dismissed).
// A finger dragging the sheet down moves it and, 80 px down, dismisses it; a shorter pull puts
// it back. A drag on a list that scrolls scrolls the list instead (the grab bar still pulls).
class BottomSheet : public Overlay {
  Q_OBJECT
 public:
  // The sheet's height above its content: 10 px, the 4 px grab bar and 8 px.
  static constexpr int kGrabBarRoom = 10 + 4 + 8;

  static BottomSheet* open(QWidget* host, QWidget* content, Answer done);
  QWidget* content() const { return content_; }

 protected:
  QWidget* panel() const override { return sheet_; }
  void placePanel() override;

 private:
  BottomSheet(QWidget* host, Answer done);

  QWidget* sheet_ = nullptr;
  QWidget* content_ = nullptr;
};

// A short message at the bottom of `host` for four seconds. A new notice on the same host
// takes the place of the one showing.
class Notice : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDurationMs = 4000;

  static Notice* post(QWidget* host, const QString& text);
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Notice(QWidget* host, const QString& text);
  void place();

  QLabel* label_;
};

}  // namespace trevalin
