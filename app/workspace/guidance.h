// What guides the learner through a challenge: the tutorial's steps and the events that move
// them on, the idle timer (after a while without activity the hint offer pulses and the tense
// music plays), and the countdown of a boss or a secret level. Its timers run on the
// scheduler port and may be absent (no timers then).
//
// A timer acts only while its handle is still the one stored, so cancelling is forgetting the
// handle; a task that outlives the guidance finds its weak token gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/models/models.h"
#include "app/platform/scheduler.h"

namespace trevalin {

enum class TutorialEvent { placed, filled, ran, openedBook };

// A repeating animation the screen's clock drives (the tutorial ghost, the heartbeat pulse).
struct RepeatingAnimation {
  std::chrono::milliseconds cycle{0};
};

class GuidanceObserver {
 public:
  // A step, the idle state, an animation or the seconds left changed.
  virtual void guidanceChanged() {}
  // The learner became idle (true) or active again (false).
  virtual void idleChanged(bool /*idle*/) {}
  // The countdown reached zero and started again from `boss`'s limit.
  virtual void countdownRanOut(const BossInfo& /*boss*/) {}

 protected:
  ~GuidanceObserver() = default;
};

class Guidance {
 public:
  static constexpr std::chrono::milliseconds kIdleAfter{25'000};
  static constexpr std::int64_t kHintCost = 15;
  static constexpr std::chrono::milliseconds kGhostCycle{2'600};
  static constexpr std::chrono::milliseconds kHeartbeatCycle{1'300};
  static constexpr int kTutorialSteps = 4;

  // `challenge` is none in free mode and in the tutorial. `scheduler` may be null.
  Guidance(std::optional<Challenge> challenge, bool isSecretLevel, bool isTutorial,
           platform::Scheduler* scheduler);
  ~Guidance();
  Guidance(const Guidance&) = delete;
  Guidance& operator=(const Guidance&) = delete;

  void setObserver(GuidanceObserver* observer) { _observer = observer; }

  // The idle timer, the countdown and the tutorial's animations start.
  void open();
  // Every timer stops and the animations end; nothing after this tells the observer.
  void close();

  // The learner did something: the idle state ends and the timer starts again.
  void resetActivity();
  // Moves the tutorial on when `event` is what its current step waits for.
  void tutorialEvent(TutorialEvent event);
  // The challenge's boss, or the secret zone's countdown on a secret level.
  std::optional<BossInfo> effectiveBoss() const;
  // The countdown goes on from the seconds left (a verdict stops it while it shows).
  void startBossTimer();
  void cancelBossTimer();
  // A dialog the game opened by itself (the guide, a tip) covers the screen: the countdown
  // stands still until every such dialog has closed, then goes on from the seconds left.
  // Dialogs the learner opens do not hold it.
  void holdCountdown();
  void releaseCountdown();
  bool countdownHeld() const { return _countdownHolds > 0; }
  // The guide dialog points at the hint button (on), or a hint was asked for (off). Turning it
  // on creates the heartbeat animation when there is none.
  void setGuidePulse(bool on);

  int tutorialStep() const { return _tutorialStep; }
  bool idle() const { return _idle; }
  bool guidePulse() const { return _guidePulse; }
  bool bossTimerRunning() const { return _bossTimer.has_value(); }
  std::int64_t bossSecondsLeft() const { return _bossSecondsLeft; }
  const std::optional<RepeatingAnimation>& ghostAnimation() const { return _ghostAnimation; }
  const std::optional<RepeatingAnimation>& heartbeatAnimation() const { return _heartbeatAnimation; }

 private:
  using Alive = std::weak_ptr<Guidance*>;
  using TimerHandle = std::uint64_t;

  void changed();
  void bossTick(TimerHandle timer);

  const std::optional<Challenge> _challenge;
  const bool _isSecretLevel;
  const bool _isTutorial;
  platform::Scheduler* _scheduler;
  GuidanceObserver* _observer = nullptr;
  bool _shown = true;

  TimerHandle _timerSerial = 0;
  std::optional<TimerHandle> _idleTimer;
  std::optional<TimerHandle> _bossTimer;
  std::int64_t _bossSecondsLeft = 0;
  // Game-opened dialogs now covering the screen, and whether the countdown goes on once the
  // last of them closes.
  int _countdownHolds = 0;
  bool _countdownWanted = false;
  bool _idle = false;
  bool _guidePulse = false;
  int _tutorialStep = 0;
  std::optional<RepeatingAnimation> _ghostAnimation;
  std::optional<RepeatingAnimation> _heartbeatAnimation;
  std::shared_ptr<Guidance*> _alive;
};

}  // namespace trevalin
