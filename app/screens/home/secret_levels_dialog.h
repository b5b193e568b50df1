// The dark dialog that lists a world's secret levels once its master chest is open: the
// title "🌌 Recuerdos ocultos", one card per level in order, and "Cerrar".
//
// It is an in-window overlay like the others: it answers once, with the index of the card
// tapped, or none for "Cerrar", a tap on the scrim or Escape. The cards pop in by scaling
// with an elastic ease; the scale is a painter transform, so the layout never moves.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "app/widgets/overlays.h"

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace trevalin {

// One card: "⚡", the level's title in bold white and a cyan play mark, on #1E2740 with a
// half-transparent #FF2BD6 border.
class SecretLevelCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPopInMs = 700;
  SecretLevelCard(const QString& title, QWidget* parent = nullptr);
  QString title() const { return title_; }
  double scale() const { return scale_; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  double scale_ = 0;
  QVariantAnimation* popIn_;
};

class SecretLevelsDialog : public Overlay {
  Q_OBJECT
 public:
  static SecretLevelsDialog* open(QWidget* host, const std::vector<QString>& titles, Answer done);

  const std::vector<SecretLevelCard*>& cards() const { return cards_; }
  QPushButton* closeButton() const { return close_; }
  QString titleText() const;

 protected:
  QWidget* panel() const override { return panel_; }
  void placePanel() override;

 private:
  SecretLevelsDialog(QWidget* host, Answer done);

  QWidget* panel_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* close_ = nullptr;
  std::vector<SecretLevelCard*> cards_;
};

}  // namespace trevalin
