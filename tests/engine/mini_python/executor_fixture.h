// Small programs of placed blocks and a run of them on the virtual clock, for the executor
// tests.
//
//   auto program = blocks({line("x = {0}", {"1"}), line("print({0})", {"x"})});
//   RunHarness h;  h.start(program);  h.finish();  EXPECT_EQ(h.out, u"1\n");
//
// A block's kind is made from its template (a container when it ends with ":"); holes are
// plain texts. Input requests are kept pending until the test answers them, or answered at
// once from `answers` when the test queued some.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/virtual_clock_driver.h"

namespace trevalin::mini_python::testing {

inline PlacedBlockPtr line(const std::string& templateText, std::vector<std::string> holes = {},
                           std::vector<PlacedBlockPtr> children = {}) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->slots.resize(holes.size());
  def->isContainer = templateText.ends_with(':');
  auto block = PlacedBlock::create(std::move(def));
  for (std::size_t i = 0; i < holes.size(); ++i) block->values[i] = holes[i];
  *block->children = std::move(children);
  return block;
}

inline BlockListPtr blocks(std::vector<PlacedBlockPtr> list) {
  return std::make_shared<BlockList>(std::move(list));
}

// A driver that records every delay posted through it (and the step count at that moment).
class RecordingDriver : public RunDriver {
 public:
  explicit RecordingDriver(VirtualClockDriver& inner) : inner_(inner) {}
  void postAfter(std::chrono::microseconds delay, std::function<void()> task) override {
    posts.push_back({delay, stepCountNow ? stepCountNow() : -1});
    inner_.postAfter(delay, std::move(task));
  }
  bool givingWayChangesNothing() const override { return inner_.givingWayChangesNothing(); }
  struct Post {
    std::chrono::microseconds delay;
    std::int64_t stepCount;
  };
  std::vector<Post> posts;
  std::function<std::int64_t()> stepCountNow;

 private:
  VirtualClockDriver& inner_;
};

struct RunHarness {
  VirtualClockDriver driver;
  std::u16string out;
  std::vector<std::u16string> prompts;
  std::deque<std::u16string> answers;
  std::optional<PendingText> pendingInput;
  int turtleChanges = 0;
  std::optional<RunResult> result;
  std::unique_ptr<MiniPython> interpreter;
  // The run's memory budget (make() passes it on).
  std::size_t maxValueBytes = limits::kDefaultMaxValueBytes;

  MiniPython& make(std::int64_t maxSteps = 1'000'000, RunDriver* through = nullptr) {
    RunHandlers handlers;
    handlers.onOutput = [this](const std::u16string& text) { out += text; };
    handlers.onInput = [this](const std::u16string& prompt, PendingText answer) {
      prompts.push_back(prompt);
      if (!answers.empty()) {
        answer.complete(answers.front());
        answers.pop_front();
      } else {
        pendingInput = answer;
      }
    };
    handlers.onTurtleChanged = [this] { ++turtleChanges; };
    MiniPythonOptions options;
    options.maxSteps = maxSteps;
    options.maxValueBytes = maxValueBytes;
    interpreter = std::make_unique<MiniPython>(through ? *through : driver, std::move(handlers),
                                               options);
    return *interpreter;
  }

  // Makes the interpreter (unless made) and starts the run; nothing runs until the driver.
  void start(const BlockListPtr& program, std::int64_t maxSteps = 1'000'000) {
    if (!interpreter) make(maxSteps);
    interpreter->run(program, [this](const RunResult& r) { result = r; });
  }

  // Drives the run until nothing is left to do (it ended, or waits for the test).
  void settle() { driver.runUntilIdle(10'000'000); }

  // Runs a whole program; the result must have arrived.
  RunResult runToEnd(const BlockListPtr& program, std::int64_t maxSteps = 1'000'000) {
    start(program, maxSteps);
    settle();
    EXPECT_TRUE(result.has_value()) << "the run did not end";
    return result.value_or(RunResult{RunEnd::unexpectedError, u"no terminó"});
  }

  void answer(const std::u16string& text) {
    ASSERT_TRUE(pendingInput.has_value()) << "no input was asked for";
    PendingText pending = *pendingInput;
    pendingInput.reset();
    pending.complete(text);
    settle();
  }
};

// What the learner would see at the end: the printed text, then the end line.
inline std::u16string transcript(const RunHarness& h) {
  std::u16string text = h.out;
  if (h.result) text += endOfRunLine(*h.result).text;
  return text;
}

inline std::string u8(const std::u16string& text) { return utf16ToUtf8(text); }

}  // namespace trevalin::mini_python::testing
