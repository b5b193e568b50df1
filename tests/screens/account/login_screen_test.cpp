// The login screen with the account layer inactive: the Google control is its notice text, the
// Apple button answers every tap with its notice, and a sign-in that fails shows its error
// under the buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/screens/account/login_screen.h"
#include "app/services/service_ports.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

struct LoginFixture : ::testing::Test {
  void SetUp() override {
    ServicePorts ports;
    ports.preferences = shell.prefs;
    Services::install(ports);
    login = new LoginScreen(*shell.root);
    shell.stack().push(login);
    shell.root->show();
  }
  // Leaves no progress behind for the tests that follow in the same process.
  void TearDown() override { Services::install({}); }
  QString notice() const {
    for (Notice* n : login->findChildren<Notice*>())
      if (n->isVisible()) return n->text();
    return {};
  }
  QPushButton* apple() const {
    for (QPushButton* b : login->controls()->findChildren<QPushButton*>())
      if (b->text() == "Continuar con Apple (próximamente)") return b;
    return nullptr;
  }

  ShellRoot shell;
  LoginScreen* login = nullptr;
};

TEST_F(LoginFixture, ShowsTitleAndTheGoogleNoticeInPlaceOfItsButton) {
  QStringList texts;
  for (QLabel* label : login->findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  EXPECT_TRUE(texts.contains("Trevalin"));
  EXPECT_TRUE(texts.contains("Inicia sesión para guardar tu progreso"));
  EXPECT_TRUE(texts.contains("Google Sign-In no está disponible en este dispositivo"));
  for (QPushButton* b : login->findChildren<QPushButton*>()) EXPECT_NE(b->text(), "Continuar con Google");
  EXPECT_FALSE(login->errorLabel()->isVisible());
}

TEST_F(LoginFixture, AppleButtonLooksDisabledButAnswersEveryTap) {
  QPushButton* button = apple();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(button->property("disabledLook").toBool());
  EXPECT_EQ(button->width(), 280);
  for (int tap = 0; tap < 2; ++tap) {
    testing::click(button);
    EXPECT_EQ(notice(), "Disponible próximamente (falta activar la cuenta de Apple Developer)") << tap;
  }
}

TEST_F(LoginFixture, FailedSignInShowsTheErrorUnderTheButtonsAgain) {
  login->_signInWithGoogle();
  ShellRoot::flush();
  EXPECT_FALSE(login->state().busy());
  EXPECT_TRUE(login->errorLabel()->isVisible());
  EXPECT_EQ(login->errorLabel()->text(), "No se pudo iniciar sesión. Intenta de nuevo.");
  EXPECT_NE(apple(), nullptr);  // the buttons are back, no spinner
  EXPECT_EQ(login->controls()->findChild<QWidget*>("loginSpinner"), nullptr);
  EXPECT_EQ(shell.stack().top(), login);
  // 16 units below the buttons.
  QCoreApplication::processEvents();
  const QRect buttons = login->controls()->geometry();
  EXPECT_EQ(login->errorLabel()->geometry().top() - (buttons.top() + buttons.height()), 16);
}

TEST_F(LoginFixture, UserChangeWithoutAUserStaysOnTheLoginScreen) {
  login->_onUserChanged();
  EXPECT_EQ(shell.stack().top(), login);
}

}  // namespace
}  // namespace trevalin
