// The verdict after a challenge run: what was earned, or one hint for a wrong program.
//
// `ResultDialog::judgeAndOpen` works the verdict out once through `VerdictRules` (which also
// grants the rewards and starts the victory music) and shows it; the dialog only draws the
// verdict it was given, so a resize or a repaint never grants anything again. It is modal and
// stays until its single button is pressed: a tap outside or Escape does nothing. The answer is
// the verdict's `correct` value.
//
// The reward banners pop in, each scaling from 0 to 1 over 700 ms on an elastic curve.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app/widgets/overlays.h"
#include "app/workspace/verdict.h"

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace trevalin {

class AudioManager;

// One reward banner: a tinted panel with a picture, a title and a text, painted by hand so the
// whole panel can scale about its centre.
class RewardBanner : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPopMs = 700;

  // `night`: the banner sits on the secret level's night-blue card, where the dark ink of the
  // day card would vanish, so its title and text are light.
  RewardBanner(const char* assetPath, const QString& title, const QString& text, QColor color, bool night = false,
               QWidget* parent = nullptr);
  QString title() const { return title_; }
  QString text() const { return text_; }
  QColor color() const { return color_; }
  QColor titleColor() const;
  QColor textColor() const;
  double scale() const { return scale_; }
  // Starts the pop-in from scale 0.
  void popIn();

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString assetPath_;
  QString title_;
  QString text_;
  QColor color_;
  bool night_;
  double scale_ = 1.0;
  QPointer<QVariantAnimation> animation_;
};

class ResultDialog : public Overlay {
  Q_OBJECT
 public:
  static constexpr std::uint32_t kSecretBackground = 0xFF141B2E;
  static constexpr std::uint32_t kKeyColor = 0xFFE0A526;
  static constexpr std::uint32_t kMasterKeyColor = 0xFF7B3FC4;

  using Done = std::function<void(bool solved)>;

  // Judges `blocks` against the challenge, grants the rewards (the music through `audio`) and
  // shows the verdict over `host`.
  static ResultDialog* judgeAndOpen(QWidget* host, const Challenge& challenge, std::int64_t indentSize,
                                    const BlockList& blocks, bool grantsWorldKey, bool isSecretLevel,
                                    AudioManager& audio, Done done);
  // Shows a verdict worked out already; `recap` is the challenge's summary for a correct one.
  static ResultDialog* open(QWidget* host, const Verdict& verdict, std::optional<std::string> recap,
                            bool isSecretLevel, Done done);

  const Verdict& verdict() const { return verdict_; }
  bool isSecretLook() const { return secret_; }
  QString emoji() const;
  QString title() const;
  QString body() const;
  QString recapText() const;  // empty without a recap box
  QList<RewardBanner*> banners() const;
  QPushButton* button() const { return button_; }
  QColor background() const;

 protected:
  QWidget* panel() const override { return card_; }
  void placePanel() override;
  // The dialog is left only by its button.
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ResultDialog(QWidget* host, const Verdict& verdict, bool secret, Done done);
  void build(const std::optional<std::string>& recap);

  Verdict verdict_;
  bool secret_;
  QWidget* card_ = nullptr;
  QWidget* content_ = nullptr;
  QLabel* emoji_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* body_ = nullptr;
  QLabel* recap_ = nullptr;
  QString recapText_;
  QPushButton* button_ = nullptr;
};

}  // namespace trevalin
