/*
 * Builds the profile screen: a title bar, then a drag-scrollable column at most 560 wide. The
 * column holds a panel with the avatar, the name and an account line, three outlined buttons
 * (chapter, sign-out, delete) and a licence badge. The panel's contents are drawn by _showAvatar,
 * _showName and _showAccount, once as it is built and again whenever the profile's avatar, photo
 * URL or display name, or the auth user, changes. Name and avatar edits go through a dialog and a
 * bottom sheet, whose answers are written to ProfileManager; the subscriptions then redraw the
 * panel. Sign-out and deletion lead to the login screen only when they succeed and the screen is
 * still shown.
 */
#include "app/screens/account/profile_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "app/app_root.h"
#include "app/data/avatars.h"
#include "app/data/image_catalog.h"
#include "app/progression/account_rules.h"
#include "app/screens/picture_title_bar.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/theme.h"
#include "app/widgets/account_icons.h"
#include "app/services/service_ports.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/player_avatar.h"
#include "app/widgets/wrap_layout.h"
#include "app/widgets/scroll_bars.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

constexpr int kMaxColumnWidth = 560;
constexpr double kProfileAvatarSize = 96;
constexpr double kPickerAvatarSize = 64;
constexpr int kPickerSpacing = 16;
// The share of the screen's height given to the whole avatar sheet, grab bar included.
constexpr double kPickerHeightShare = 0.65;
constexpr int kPencilDisc = 28;
constexpr QRgb kPanelColor = 0xFF306998;
constexpr QRgb kPencilColor = 0xFF1E4A6E;
constexpr QRgb kDanger = 0xFFFF4B4B;
const QColor kDimWhite(255, 255, 255, 178);  // white at 70 %

// Shorthand for turning the account layer's std::string values into QString.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// A widget that answers a left click inside it. Children that only draw let the clicks through.
class TapArea : public QWidget {
 public:
  // Taps are reported through a TapWatcher on this widget. Children must be transparent to the
  // mouse for a tap over them to count.
  explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    new TapWatcher(this, std::move(onTap));
  }

 protected:

};

// The picker's content: the heading over the grid of choices, which redraws its selection
// when the avatar changes while it is open. The grid wraps at the sheet's own width (the sheet
// is narrower than a wide window), so every choice is in a row the sheet shows.
class AvatarPicker : public QWidget {
 public:
  // The height is fixed by the caller so that the grid scrolls inside the sheet instead of making
  // the sheet grow.
  AvatarPicker(int height, std::function<void(int)> pick) {
    setObjectName("avatarPicker");
    setFixedHeight(height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 16);
    layout->setSpacing(16);
    auto* heading = styledLabel("Elige tu avatar", TextStyle{kInterfaceFamily, 800, 20, QColor(0xFF1E4A6E)});
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* grid = new QWidget;
    grid->setObjectName("avatarGrid");
    auto* cells = new WrapLayout(kPickerSpacing, kPickerSpacing, grid);
    cells->setContentsMargins(0, 0, 0, 0);
    const ProfileManager& profile = ProfileManager::instance();
    // The choices are computed once, from the avatar and photo URL current when the picker opens.
    // choices_ and circles_ are filled together in the loop below, so equal indices name the same
    // choice.
    choices_ = account::avatarChoices(profile.avatar().value(), profile.photoUrl().value());
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      const account::AvatarChoice& c = choices_[i];
      auto* circle = new PlayerAvatarCircle(*c.avatar, c.photo, kPickerAvatarSize, c.selected);
      circle->setObjectName(qs(c.key()));
      // Each circle reports the index of its own choice; the caller maps that index back into the
      // list of choices.
      QObject::connect(circle, &PlayerAvatarCircle::clicked, circle, [pick, i] { pick(static_cast<int>(i)); });
      cells->addWidget(circle);
      circles_.push_back(circle);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(grid);
    styleScrollBars(scroll, Qt::white);
    // The grid follows a drag, as under a finger, when it is taller than the sheet.
    scrollByDragging(scroll);
    layout->addWidget(scroll, 1);

    subscription_ = profile.avatar().subscribe([this](const std::string& id) {
      // The selection is redrawn by comparing ids, so exactly the circles whose id matches the new
      // avatar are marked. This relies on circles_ being as long as choices_.
      for (std::size_t i = 0; i < choices_.size(); ++i) circles_[i]->setSelected(choices_[i].id == id);
    });
  }
  const std::vector<account::AvatarChoice>& choices() const { return choices_; }

 private:
  std::vector<account::AvatarChoice> choices_;
  std::vector<PlayerAvatarCircle*> circles_;
  Subscription subscription_;
};

}  // namespace

ProfileScreen::ProfileScreen(AppRoot& root, QWidget* parent) : QWidget(parent), root_(root) {
  setObjectName("ProfileScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QPointer<ProfileScreen> self(this);
  // The QPointer makes a back tap after the screen is gone do nothing.
  appBar_ = pictureTitleBar(images::kPerfilMenu, "Perfil", [self, &root] {
    if (self) root.navigation().pop();
  }, this);
  outer->addWidget(appBar_);

  auto* body = new QWidget;
  auto* centre = new QHBoxLayout(body);
  centre->setContentsMargins(16, 16, 16, 16);
  auto* column = new QWidget;
  column->setMaximumWidth(kMaxColumnWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  layout->addWidget(_profilePanel());

  chapterButton_ = _outlinedButton("Capítulo #1", QIcon(loadPicture(images::kLibroLoreCp1)));
  chapterButton_->setObjectName("profileChapterButton");
  // The chapter button opens the chapter screen on top of this one, so back returns here.
  connect(chapterButton_, &QPushButton::clicked, this, [this] { root_.navigator().open(ScreenName::chapterWelcome); });
  layout->addWidget(chapterButton_);

  signOutButton_ = _outlinedButton("Cerrar sesión", account_icons::logout(QColor(0xFF306998)));
  signOutButton_->setObjectName("profileSignOutButton");
  connect(signOutButton_, &QPushButton::clicked, this, [this] { _confirmSignOut(); });
  layout->addWidget(signOutButton_);

  deleteButton_ = _outlinedButton("Eliminar cuenta", account_icons::bin(QColor(kDanger)));
  deleteButton_->setObjectName("profileDeleteButton");
  // This style sheet puts the danger red over the outlined role's text colour and border for the
  // delete button only.
  deleteButton_->setStyleSheet(QString("QPushButton { color: %1; border: 2px solid %1; }").arg(cssColor(QColor(kDanger))));
  connect(deleteButton_, &QPushButton::clicked, this, [this] { _confirmDeleteAccount(); });
  layout->addWidget(deleteButton_);
  layout->addSpacing(8);
  licenseBadge_ = _licenseBadge();
  layout->addWidget(licenseBadge_, 0, Qt::AlignHCenter);
  layout->addStretch();
  centre->addWidget(column);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(body);
  new DragScroller(scroll);
  outer->addWidget(scroll, 1);

  // The subscriptions are kept in subscriptions_ for the screen's life. Avatar and photo URL both
  // redraw the circle because the shown photo depends on both.
  const ProfileManager& profile = ProfileManager::instance();
  subscriptions_.push_back(profile.avatar().subscribe([this](const auto&) { _showAvatar(); }));
  subscriptions_.push_back(profile.photoUrl().subscribe([this](const auto&) { _showAvatar(); }));
  subscriptions_.push_back(profile.displayName().subscribe([this](const auto&) { _showName(); }));
  subscriptions_.push_back(AuthManager::instance().user().subscribe([this](const auto&) { _showAccount(); }));
}

QWidget* ProfileScreen::_profilePanel() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  // The avatar circle and the pencil disc are children of this TapArea and are made transparent to
  // the mouse, so a tap anywhere on the 96×96 square opens the picker.
  avatarButton_ = new TapArea([this] { _pickAvatar(); });
  avatarButton_->setObjectName("profileAvatarEditButton");
  avatarButton_->setFixedSize(static_cast<int>(kProfileAvatarSize), static_cast<int>(kProfileAvatarSize));
  // The circle starts with the default avatar and no photo; _showAvatar, called at the end of this
  // method, replaces that with the profile's own.
  avatarCircle_ = new PlayerAvatarCircle(avatarById(kDefaultAvatarId), std::nullopt, kProfileAvatarSize, false, avatarButton_);
  avatarCircle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* pencil = new QLabel(avatarButton_);
  pencil->setObjectName("profileAvatarPencil");
  pencil->setFixedSize(kPencilDisc, kPencilDisc);
  // The disc is placed at 96 − 28 = 68 on both axes, so it sits in the bottom-right corner of the
  // avatar's square.
  pencil->move(static_cast<int>(kProfileAvatarSize) - kPencilDisc, static_cast<int>(kProfileAvatarSize) - kPencilDisc);
  pencil->setAlignment(Qt::AlignCenter);
  // A radius of half the disc's side turns the white square into a circle.
  pencil->setStyleSheet(QString("background: white; border-radius: %1px;").arg(kPencilDisc / 2));
  pencil->setPixmap(account_icons::pencil(QColor(kPencilColor)).pixmap(16, 16));
  pencil->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(avatarButton_, 0, Qt::AlignHCenter);

  nameButton_ = new TapArea([this] {
    // The current name is read at tap time, not at build time; with no name set, the field opens
    // empty.
    _editName(qs(ProfileManager::instance().displayName().value().value_or("")));
  });
  nameButton_->setObjectName("profileNameButton");
  auto* nameRow = new QHBoxLayout(nameButton_);
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(6);
  nameLabel_ = new OutlinedLabel(account::kDefaultPlayerName, TextStyle{kInterfaceFamily, 800, 26, Qt::white});
  nameLabel_->setObjectName("profileName");
  // Without wrapping, a long name stays on one line with its pencil instead of breaking under it.
  nameLabel_->setWordWrap(false);
  nameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  nameRow->addWidget(nameLabel_);
  auto* namePencil = new QLabel;
  namePencil->setPixmap(account_icons::pencil(kDimWhite).pixmap(18, 18));
  namePencil->setAttribute(Qt::WA_TransparentForMouseEvents);
  nameRow->addWidget(namePencil, 0, Qt::AlignVCenter);
  column->addWidget(nameButton_, 0, Qt::AlignHCenter);

  accountLine_ = styledLabel("", TextStyle{kInterfaceFamily, 500, 14, kDimWhite});
  accountLine_->setObjectName("profileAccountLine");
  accountLine_->setAlignment(Qt::AlignCenter);
  column->addWidget(accountLine_);

  // The first fill happens here, before the subscriptions exist, so the panel is correct as soon
  // as it is built.
  _showAvatar();
  _showName();
  _showAccount();
  const QColor color(kPanelColor);
  auto* panel = new PixelPanel(content, color, darkenColor(color), QMargins(20, 24, 20, 24), 20, 7);
  panel->setObjectName("profilePanel");
  return panel;
}

QPushButton* ProfileScreen::_outlinedButton(const QString& label, const QIcon& icon) {
  auto* button = new QPushButton(icon, label);
  button->setProperty(kThemeRole, kRoleOutlined);
  button->setIconSize(QSize(22, 22));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QPushButton* ProfileScreen::_licenseBadge() {
  auto* badge = new QPushButton(kLicenseText);
  badge->setObjectName("profileLicenseBadge");
  badge->setCursor(Qt::PointingHandCursor);
  badge->setToolTip(kLicenseUrl);
  badge->setFont(TextStyle{kInterfaceFamily, 600, 12, QColor(0xFF5F6B76)}.font());
  badge->setStyleSheet(
      "QPushButton#profileLicenseBadge { color: #5F6B76; background: #F1F3F5; border: 1px solid #D5DBE0;"
      " border-radius: 12px; padding: 4px 12px; }"
      "QPushButton#profileLicenseBadge:hover { background: #E6EAEE; }");
  connect(badge, &QPushButton::clicked, this, [this] { _openLicense(); });
  return badge;
}

void ProfileScreen::_openLicense() {
  platform::UrlOpener* opener = Services::ports().urlOpener.get();
  // opened is false both when no opener is registered in the ports and when the opener fails. The
  // notice is then posted only if the screen is shown.
  const bool opened = opener && opener->openUrl(kLicenseUrl);
  if (!opened && _shown()) Notice::post(this, "No se pudo abrir la página de la licencia.");
}

void ProfileScreen::_showAvatar() {
  const ProfileManager& profile = ProfileManager::instance();
  const std::string& id = profile.avatar().value();
  // The photo is derived from the avatar id together with the photo URL, so changing either one
  // can change what the circle shows.
  avatarCircle_->setAvatar(avatarById(id), account::photoFor(id, profile.photoUrl().value()));
}

void ProfileScreen::_showName() {
  // shownName receives the optional name as it is, and the account layer decides what stands in
  // for a missing one.
  nameLabel_->setText(qs(account::shownName(ProfileManager::instance().displayName().value())));
}

void ProfileScreen::_showAccount() {
  // A signed-in user's e-mail would go here; there is never one while the layer is inactive.
  const auto& user = AuthManager::instance().user().value();
  // The line is empty unless there is a user and that user has a display name.
  accountLine_->setText(user && user->displayName ? qs(*user->displayName) : QString());
}

bool ProfileScreen::_shown() const { return isShown(QPointer<QWidget>(const_cast<ProfileScreen*>(this)), root_.navigation()); }

void ProfileScreen::_goToLogin() {
  NavigationStack& stack = root_.navigation();
  while (stack.depth() > 1) stack.pop();
  root_.navigator().replaceTop(ScreenName::login);
}

void ProfileScreen::_editName(const QString& currentName) {
  auto* content = new QWidget;
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  auto* field = new QLineEdit(currentName);
  field->setObjectName("profileNameField");
  field->setPlaceholderText("Nombre de jugador");
  // The field refuses input past kMaxNameLength, and the counter below shows the same limit.
  field->setMaxLength(account::kMaxNameLength);
  rows->addWidget(field);
  auto* counter = styledLabel("", TextStyle{kInterfaceFamily, 400, 12, QColor(0xFF6B6B6B)});
  counter->setObjectName("profileNameCounter");
  counter->setAlignment(Qt::AlignRight);
  rows->addWidget(counter);
  // The typed text lives in a shared string that the counter lambda and the dialog's answer both
  // hold. The answer reads this copy instead of the field, which belongs to the dialog's content.
  auto typed = std::make_shared<QString>(field->text());
  const auto count = [counter, typed](const QString& text) {
    *typed = text;
    // After typing "Ana", the counter reads "3/" followed by kMaxNameLength.
    counter->setText(QString("%1/%2").arg(text.size()).arg(account::kMaxNameLength));
  };
  count(field->text());
  // The counter is the connection's context, so the connection ends when the counter is destroyed.
  connect(field, &QLineEdit::textChanged, counter, count);

  QPointer<ProfileScreen> self(this);
  ModalDialog* dialog = ModalDialog::open(this, "Tu nombre", "", {{"Cancelar"}, {"Guardar"}},
                                          [self, typed](std::optional<int> index) {
                                            // Index 1 is "Guardar". A cancel, index 0, or a closed
                                            // dialog, nullopt, saves nothing, and so does a screen
                                            // that is gone.
                                            if (!self || index != 1) return;
                                            // nameToSave can refuse the typed text, and then
                                            // nothing is stored.
                                            if (const auto name = account::nameToSave(typed->toStdString()))
                                              ProfileManager::instance().setDisplayName(*name);
                                          },
                                          content);
  // Enter in the field does what "Guardar" does.
  connect(field, &QLineEdit::returnPressed, dialog, [dialog] { dialog->press("Guardar"); });
  // The field gets focus at once so the player can type without tapping it first.
  field->setFocus();
}

void ProfileScreen::_pickAvatar() {
  // The sheet's pointer is shared between the picker's pick callback and this method. It is filled
  // only after BottomSheet::open returns, so a pick before then does nothing, and as a QPointer it
  // turns null once the sheet is deleted.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  // 65 % of the screen for the whole sheet, its grab bar included, as the shop's sheet.
  const int pickerHeight = static_cast<int>(height() * kPickerHeightShare) - BottomSheet::kGrabBarRoom;
  auto* picker = new AvatarPicker(pickerHeight, [sheet](int index) {
    if (*sheet) (*sheet)->answer(index);
  });
  // The choices are copied here, so the sheet's answer is read against this copy and does not need
  // the picker to still exist.
  const std::vector<account::AvatarChoice> choices = picker->choices();
  QPointer<ProfileScreen> self(this);
  *sheet = BottomSheet::open(this, picker, [self, choices](std::optional<int> index) {
    // A dismissed sheet, a negative index or an index past the last choice changes nothing; with
    // three choices, only 0, 1 and 2 set an avatar.
    if (!self || !index || *index < 0 || *index >= static_cast<int>(choices.size())) return;
    ProfileManager::instance().setAvatar(choices[static_cast<std::size_t>(*index)].id);
  });
}

void ProfileScreen::_confirmSignOut() {
  QPointer<ProfileScreen> self(this);
  ModalDialog::open(this, "¿Cerrar sesión?", "Tu progreso ya está guardado en tu cuenta.",
                    {{"Cancelar"}, {"Cerrar sesión"}}, [self](std::optional<int> index) {
                      // Index 1 is the confirming "Cerrar sesión"; anything else leaves the
                      // profile as it is.
                      if (!self || index != 1) return;
                      // A failed sign-out is not reported: the profile simply stays.
                      if (account::signOut() && self && self->_shown()) self->_goToLogin();
                    });
}

void ProfileScreen::_confirmDeleteAccount() {
  QPointer<ProfileScreen> self(this);
  ModalDialog* dialog = ModalDialog::open(
      this, "\u26A0\uFE0F Eliminar cuenta",
      "Se borrará tu cuenta y TODO tu progreso (puntos, gemas, llaves, XP, retos completados), tanto de este "
      "dispositivo como de la nube. Esta acción no se puede deshacer.",
      {{"Cancelar"}, {"Eliminar todo"}}, [self](std::optional<int> index) {
        // Deletion runs only when the screen still exists and is shown at the moment the
        // confirmation is answered.
        if (!self || index != 1 || !self->_shown()) return;
        self->_deleteAccount();
      });
  // The warning sign in its colours: the interface face has no such sign, and the fallback
  // face that has one draws it as a black outline, so the emoji face comes right after it.
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->text() == dialog->title()) {
      QFont font = label->font();
      font.setFamilies({font.family(), QString::fromLatin1(kEmojiFamily)});
      label->setFont(font);
    }
  // The dialog may have no button with this text; then the default look stays.
  if (QPushButton* confirm = dialog->button("Eliminar todo"))
    confirm->setStyleSheet(QString("QPushButton { background: %1; color: white; border: none; }").arg(cssColor(QColor(kDanger))));
}

void ProfileScreen::_deleteAccount() {
  // The screen can be hidden during the deletion call, and then neither the notice nor the move to
  // login happens.
  const account::DeleteOutcome outcome = account::deleteAccount();
  if (!_shown()) return;
  if (!outcome.deleted) {
    // A failed deletion shows the account layer's notice and leaves the screen where it is.
    Notice::post(this, qs(outcome.notice));
    return;
  }
  // Only a successful deletion leads back to the login screen.
  _goToLogin();
}

}  // namespace trevalin
