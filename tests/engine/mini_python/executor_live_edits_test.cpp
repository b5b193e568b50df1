// Edits of the program while a run waits: the run reads the live lists by position.
#include <gtest/gtest.h>

#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

PlacedBlockPtr ask() { return line("{0} = input({1})", {"x", "'?'"}); }
PlacedBlockPtr print(const std::string& what) { return line("print({0})", {what}); }

TEST(LiveEdits, BlocksInsertedAheadRunAndRemovedOnesDoNot) {
  RunHarness h;
  const BlockListPtr program = blocks({ask(), print("'a'"), print("'b'")});
  h.start(program);
  h.settle();
  program->insert(program->begin() + 1, print("'nuevo'"));
  program->erase(program->begin() + 3);  // print('b')
  h.answer(u"");
  EXPECT_EQ(transcript(h), u"nuevo\na\n— programa terminado —");
}

TEST(LiveEdits, AnEditedHoleIsReadAgain) {
  RunHarness h;
  const PlacedBlockPtr shown = print("'antes'");
  const BlockListPtr program = blocks({line("for {0} in range({1}):", {"i", "2"}, {shown, ask()})});
  h.start(program);
  h.settle();
  shown->values[0] = std::string("'después' + x");
  h.answer(u"1");
  h.answer(u"2");
  EXPECT_EQ(h.out, u"antes\ndespués1\n");
}

TEST(LiveEdits, AFunctionBodyIsTheDefBlocksLiveList) {
  RunHarness h;
  const PlacedBlockPtr function = line("def {0}({1}):", {"f", ""}, {line("return {0}", {"1"})});
  const BlockListPtr program = blocks({function, ask(), print("f()")});
  h.start(program);
  h.settle();
  function->children->insert(function->children->begin(), print("'dentro'"));
  h.answer(u"");
  EXPECT_EQ(h.out, u"dentro\n1\n");
}

TEST(LiveEdits, AnElseAddedAfterAnIfThatRanAloneIsTaken) {
  RunHarness h;
  const BlockListPtr program = blocks({line("for {0} in range({1}):", {"i", "2"},
                                            {line("if {0}:", {"i > 5"}, {print("'si'")}), ask()})});
  h.start(program);
  h.settle();
  // The if has run once with nothing after it; now it gets an else.
  const BlockListPtr& loopBody = (*program)[0]->children;
  loopBody->insert(loopBody->begin() + 1, line("else:", {}, {print("'no'")}));
  h.answer(u"");
  h.answer(u"");
  EXPECT_EQ(h.out, u"no\n");
}

TEST(LiveEdits, AnIfWhoseBodyIsOneReturnRunsItsBodyAsEdited) {
  RunHarness h;
  const PlacedBlockPtr guardReturn = line("return {0}", {"1"});
  const PlacedBlockPtr guard = line("if {0}:", {"n < 5"}, {guardReturn});
  const BlockListPtr program =
      blocks({line("def {0}({1}):", {"f", "n"}, {guard, line("return {0}", {"2"})}),
              line("for {0} in range({1}):", {"i", "4"}, {ask(), print("f(i) + f(i)")})});
  h.start(program);
  h.settle();
  h.answer(u"");
  h.answer(u"");
  // Called in two waits already: now the body gets a block before the return, whose hole
  // changes too.
  guard->children->insert(guard->children->begin(), print("'guarda'"));
  guardReturn->values[0] = std::string("n + 10");
  h.answer(u"");
  // And then the if loses its body's return: the call goes on to the last return.
  guard->children->erase(guard->children->begin() + 1);
  h.answer(u"");
  EXPECT_EQ(h.out, u"2\n2\nguarda\nguarda\n24\nguarda\nguarda\n4\n");
}

TEST(LiveEdits, DeletingTheRunningContainerIsSafe) {
  RunHarness h;
  PlacedBlockPtr loop = line("for {0} in range({1}):", {"i", "3"}, {ask(), print("i")});
  const BlockListPtr program = blocks({loop, print("'fin'")});
  h.start(program);
  h.settle();
  // The learner drops the loop on the trash while the run waits inside it.
  program->clear();
  loop->children->clear();
  std::weak_ptr<PlacedBlock> gone = loop;
  loop.reset();
  h.answer(u"");
  // The loop, held by the run, finishes its turns over the (now empty) body.
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::completed);
  EXPECT_EQ(h.out, u"");
  h.interpreter.reset();
  EXPECT_TRUE(gone.expired()) << "the run released the block it kept";
}

}  // namespace
}  // namespace trevalin::mini_python::testing
