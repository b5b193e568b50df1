// A workspace state with everything around it made of fakes: runs on the virtual clock, the
// real audio service on recording players (so a test counts the effects that really played),
// timers on a fake scheduler, and a view that records notices and redraws.
//
//   WorkspaceFixture w;
//   w.state->_appendAtEnd(def("print({0})", 1));
//   fill(w.state->placed()->at(0), {"'hola'"});
//   w.run();   // runs until the run ends or waits
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/workspace/challenge_screen_state.h"
#include "app/workspace/program_files.h"
#include "app/services/audio_manager.h"
#include "tests/fakes/fake_scheduler.h"
#include "tests/services/audio_fake_players.h"

namespace trevalin::testing {

// A block kind from its template: `slots` plain holes, a container when it ends with ":".
inline BlockDefPtr def(const std::string& templateText, std::size_t slots = 0,
                       bool reporter = false, std::string category = "general") {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->slots.resize(slots);
  d->isContainer = templateText.ends_with(':');
  d->isReporter = reporter;
  d->category = std::move(category);
  return d;
}

// A placed block with its holes filled with texts, and its body.
inline PlacedBlockPtr block(const std::string& templateText, std::vector<std::string> holes = {},
                            std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(def(templateText, holes.size()));
  for (std::size_t i = 0; i < holes.size(); ++i) b->values[i] = holes[i];
  *b->children = std::move(children);
  return b;
}

inline std::string u8(const std::u16string& text) { return mini_python::utf16ToUtf8(text); }

// A valid program file of exactly `size` bytes: as many print blocks as fit, then blanks after
// the object (which JSON allows).
inline std::string programFileOfSize(std::size_t size, const std::string& name = "grande") {
  const auto fileOf = [&](std::size_t count) {
    BlockList blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(block("print({0})", {"\"" + std::to_string(i) + "\""}));
    return programFileBytes(SavedProgram{name, {}, CodeEngine::workspaceToJson(blocks)});
  };
  const std::size_t empty = fileOf(0).size();
  std::size_t count = size > empty ? (size - empty) / (fileOf(1).size() - empty) : 0;
  std::string bytes = fileOf(count);
  while (bytes.size() > size && count > 0) bytes = fileOf(--count);
  bytes.append(size - std::min(size, bytes.size()), ' ');
  return bytes;
}

// The console as "kind:text" lines, for one EXPECT.
inline std::vector<std::string> consoleOf(const RunSession& session) {
  std::vector<std::string> out;
  for (const TermLine& line : session.console()) {
    const char* kind = line.kind == TermLineKind::output      ? "out"
                       : line.kind == TermLineKind::echoInput ? "echo"
                       : line.kind == TermLineKind::error     ? "error"
                                                              : "info";
    out.push_back(std::string(kind) + ":" + u8(line.text));
  }
  return out;
}
inline std::vector<std::string> consoleOf(const ChallengeScreenState& s) { return consoleOf(s.session()); }

struct WorkspaceFixture {
  explicit WorkspaceFixture(ChallengeScreenArgs args = {}) {
    WorkspaceView view;
    view.redraw = [this] { ++redraws; };
    view.showNotice = [this](const std::string& text) { notices.push_back(text); };
    view.copyToClipboard = [this](const std::string& text) { clipboard = text; };
    view.showResultDialog = [this](std::function<void(std::optional<bool>)> done) {
      ++dialogs;
      pendingDialog = std::move(done);
    };
    view.revealBlock = [this](const PlacedBlockPtr& block) { revealed.push_back(block); };
    state = std::make_unique<ChallengeScreenState>(std::move(args), driver, audio, scheduler.get(),
                                                   std::move(view));
  }

  // Runs the driver until nothing is due: the run ended, or it waits for input.
  void settle() { driver.runUntilIdle(50'000'000); }
  // Starts a run of the placed program and settles.
  void run() {
    state->_runFree([this] { ++runsEnded; });
    settle();
  }

  // Times each effect was started by the audio service.
  int sfxPlays(Sfx sfx) const {
    int plays = 0;
    for (auto* player : players->playersFor(sfxAsset(sfx))) plays += player->resumes;
    return plays;
  }
  std::vector<int> allSfx() const {
    return {sfxPlays(Sfx::unir), sfxPlays(Sfx::despegar), sfxPlays(Sfx::eliminar)};
  }

  mini_python::VirtualClockDriver driver;
  std::shared_ptr<fakes::FakeAudioPlayerFactory> players =
      std::make_shared<fakes::FakeAudioPlayerFactory>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  AudioManager audio{AudioPorts{players, scheduler, nullptr}};
  int redraws = 0;
  int runsEnded = 0;
  int dialogs = 0;
  std::vector<std::string> notices;
  std::string clipboard;
  std::function<void(std::optional<bool>)> pendingDialog;
  // The blocks the state asked to bring into view, in order.
  std::vector<PlacedBlockPtr> revealed;
  std::unique_ptr<ChallengeScreenState> state;
};

}  // namespace trevalin::testing
