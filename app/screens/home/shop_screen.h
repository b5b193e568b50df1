// The shop, where XP is spent on gem packs, key packs, the large gem chest and the level chest.
//
// The screen keeps no progress: the banner watches the XP store, and every purchase goes
// through the rules of shop_rules.h, which spend and give through the stores. One purchase
// flow runs at a time (a second tap while a dialog or the level list is up is ignored), and
// every continuation after a wait checks that the screen still exists before it touches it.
// The content pack is read only when the level chest first passes its XP check, and that one
// result serves the rest of the visit.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/models/models.h"
#include "app/progression/shop_rules.h"
#include "app/services/observable.h"

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace trevalin {

class AppBar;
class AppRoot;

// A catalogue picture that breathes with the shop's shared pulse, each card a little behind
// the one before. The picture is decoded once; a frame only changes the scale, and only this
// widget repaints. (No leading underscore: before a capital letter it is reserved in C++.)
class PulseIcon : public QWidget {
  Q_OBJECT
 public:
  PulseIcon(QVariantAnimation* pulse, int phase, std::string_view picture, QWidget* parent = nullptr);

  int phase() const { return phase_; }
  double scale() const { return scale_; }
  const QString& assetPath() const { return path_; }
  void setPulse(double t);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int phase_;
  double scale_;
  QString path_;
  QPixmap pixmap_;
};

class ShopScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ShopScreen(AppRoot& root, QWidget* parent = nullptr);
  ~ShopScreen() override;

  AppBar* appBar() const { return appBar_; }
  QVariantAnimation* pulse() const { return _pulseController; }
  // The price button of a catalogue item, by its object name: "buy_gems_xs" … "buy_gems_xl",
  // "buy_keys_s", "buy_keys_m", "buy_big_chest", "buy_level_chest".
  QPushButton* priceButton(const QString& name) const;
  // Whether a purchase flow is running (its dialog or list is up).
  bool flowRunning() const { return _flowRunning; }
  // Whether the content pack has been read during this visit.
  bool packLoaded() const { return _packFuture.started; }

  // The price buttons' actions.
  void _confirmGemPurchase(const shop::GemPack& pack);
  void _confirmKeyPurchase(const shop::KeyPack& pack);
  void _buyBigGemChest();
  void _pickLevelToUnlock();

 private:
  // The pack, read on the first use of the level chest; a failed read stays failed.
  struct PackFuture {
    bool started = false;
    std::optional<ContentPack> pack;
  };

  QWidget* _body();
  QWidget* _xpBanner();
  QWidget* _sectionHeader(const QString& title, const QString& text);
  QWidget* _gemPackCard(const shop::GemPack& pack, int phase);
  QWidget* _keyPackCard(const shop::KeyPack& pack, int phase);
  QWidget* _itemCard(const QColor& color, std::string_view picture, int phase, std::function<void()> buy,
                     const QString& priceLabel, const QString& label, const QString& amountLabel, const QString& name);
  QWidget* _bigGemChestCard(int phase);
  QWidget* _levelChestCard(int phase);
  QWidget* _chestCard(const QColor& color, std::string_view picture, const QString& description, int phase,
                      std::function<void()> buy, const QString& priceLabel, const QString& title, const QString& name);

  // True when the XP covers `price`; otherwise posts the refusal notice.
  bool _canAfford(std::int64_t price);
  // Opens the confirmation; `answer` gets true for "Comprar", false for "Cancelar", none when
  // dismissed. Never called once the screen is gone.
  void _showPurchaseConfirm(const std::string& body, const std::string& title,
                            std::function<void(std::optional<bool>)> answer);
  // Gems or keys after a "Comprar": spend, give, then the notice while still shown.
  void finishPackPurchase(shop::Outcome outcome, std::int64_t price, const std::string& doneNotice);
  const std::optional<ContentPack>& awaitPack();
  void openLevelList(std::vector<shop::LockedLevel> locked);
  void confirmLevelUnlock(const shop::LockedLevel& level);

  // false (and nothing starts) while another purchase flow runs.
  bool beginFlow();
  void endFlow() { _flowRunning = false; }
  bool stillShown() const;
  void notice(const std::string& text);

  AppRoot& root_;
  AppBar* appBar_ = nullptr;
  QVariantAnimation* _pulseController;
  PackFuture _packFuture;
  bool _flowRunning = false;
  QLabel* xpText_ = nullptr;
  Subscription xpSubscription_;
};

}  // namespace trevalin
