// The one stack of screens: results reach whoever pushed, the bottom screen stays.
#include <gtest/gtest.h>

#include <QPointer>
#include <QCoreApplication>
#include <QEvent>

#include "app/widgets/navigation_stack.h"

using trevalin::NavigationStack;

// The callback given with push receives the value given to pop.
TEST(NavigationStack, APoppedScreenHandsItsResultToWhoeverPushedIt) {
  NavigationStack stack;
  stack.push(new QWidget);
  QVariant got = "unset";
  auto* screen = new QWidget;
  QPointer<QWidget> watch(screen);
  stack.push(screen, [&](const QVariant& r) { got = r; });
  EXPECT_EQ(stack.top(), screen);
  EXPECT_TRUE(stack.pop(42));
  EXPECT_EQ(got, QVariant(42));
  EXPECT_EQ(stack.depth(), 1);
  // The popped screen is only deleted once deferred deletes are flushed, so the QPointer is
  // checked after sendPostedEvents.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());  // the stack owned it and let it go
}

TEST(NavigationStack, DismissingWithoutAnAnswerGivesAnInvalidResult) {
  NavigationStack stack;
  stack.push(new QWidget);
  bool called = false;
  stack.push(new QWidget, [&](const QVariant& r) { called = true; EXPECT_FALSE(r.isValid()); });
  // A pop with no value hands the callback an invalid QVariant.
  stack.pop();
  EXPECT_TRUE(called);
}

TEST(NavigationStack, TheBottomScreenIsNeverPopped) {
  NavigationStack stack;
  auto* home = new QWidget;
  stack.push(home);
  // With a single screen, pop refuses and returns false.
  EXPECT_FALSE(stack.pop());
  EXPECT_EQ(stack.top(), home);
}

TEST(NavigationStack, ReplacingTheTopKeepsTheResultPromisedToThePusher) {
  NavigationStack stack;
  stack.push(new QWidget);
  QVariant got;
  stack.push(new QWidget, [&](const QVariant& r) { got = r; });
  auto* next = new QWidget;
  // replace swaps the top screen but keeps the depth and the first pusher's callback, which still
  // receives "fin".
  stack.replace(next);
  EXPECT_EQ(stack.top(), next);
  EXPECT_EQ(stack.depth(), 2);
  stack.pop("fin");
  EXPECT_EQ(got, QVariant("fin"));
}
