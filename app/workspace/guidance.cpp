/*
 * Runs the guidance state: open() arms the idle timer and, when a boss or secret level applies, a
 * one-second countdown, and close() drops every handle. Each timer task holds a weak copy of
 * _alive and acts only while its handle still equals the stored one, so resetting a handle cancels
 * it. Changes reach the observer through changed() only while shown. Countdown holds can nest, and
 * only the last release resumes a countdown that was running.
 */
#include "app/workspace/guidance.h"

#include <utility>

#include "app/services/gem_keeper.h"

namespace trevalin {

namespace {

// The countdown of a secret level whose challenge has no boss of its own.
BossInfo secretZoneBoss() {
  // Used only when the challenge has no boss of its own but the level is secret; effectiveBoss
  // builds it anew on each call.
  return BossInfo{"Zona secreta", "🌀", "El código es inestable — termina antes de que colapse.", 90};
}

}  // namespace

Guidance::Guidance(std::optional<Challenge> challenge, bool isSecretLevel, bool isTutorial,
                   platform::Scheduler* scheduler)
    : _challenge(std::move(challenge)),
      _isSecretLevel(isSecretLevel),
      _isTutorial(isTutorial),
      _scheduler(scheduler),
      _alive(std::make_shared<Guidance*>(this)) {}

Guidance::~Guidance() { _alive.reset(); }

void Guidance::changed() {
  if (_shown && _observer) _observer->guidanceChanged();
}

void Guidance::open() {
  resetActivity();
  if (const auto boss = effectiveBoss()) {
    // The countdown starts full, for example at 90 for the secret zone, and bossTick lowers it
    // once a second.
    _bossSecondsLeft = boss->timeLimitSeconds;
    startBossTimer();
  }
  if (_isTutorial) {
    _ghostAnimation = RepeatingAnimation{kGhostCycle};
    _heartbeatAnimation = RepeatingAnimation{kHeartbeatCycle};
  }
}

void Guidance::close() {
  _shown = false;
  _bossTimer.reset();
  _idleTimer.reset();
  _ghostAnimation.reset();
  _heartbeatAnimation.reset();
}

void Guidance::resetActivity() {
  _idleTimer.reset();
  if (_idle) {
    _idle = false;
    changed();
    if (_shown && _observer) _observer->idleChanged(false);
  }
  if (_guidePulse) {
    _guidePulse = false;
    changed();
  }
  // Without a scheduler, or once closed, the idle state is still cleared but no idle timer runs.
  if (_scheduler == nullptr || !_shown) return;
  // Each armed timer takes a fresh serial, so an older task still queued sees a different handle
  // and returns without acting.
  const TimerHandle timer = ++_timerSerial;
  _idleTimer = timer;
  _scheduler->postAfter(kIdleAfter, [alive = Alive(_alive), timer] {
    const auto self = alive.lock();
    if (!self) return;
    Guidance& g = **self;
    if (!g._shown || g._idleTimer != timer) return;
    g._idleTimer.reset();
    // The heartbeat is created only when the learner can pay for a hint, and an existing one is
    // kept.
    if (GemKeeper::gems().value() >= kHintCost && !g._heartbeatAnimation) {
      g._heartbeatAnimation = RepeatingAnimation{kHeartbeatCycle};
    }
    g._idle = true;
    g.changed();
    if (g._observer) g._observer->idleChanged(true);
  });
}

void Guidance::tutorialEvent(TutorialEvent event) {
  if (!_isTutorial || _tutorialStep >= kTutorialSteps) return;
  static constexpr TutorialEvent kAdvancesFrom[] = {TutorialEvent::placed, TutorialEvent::filled,
                                                    TutorialEvent::ran, TutorialEvent::openedBook};
  // Each step waits for one event: step 0 for placed, 1 for filled, 2 for ran and 3 for
  // openedBook. Any other event is ignored, so steps are never skipped.
  if (kAdvancesFrom[_tutorialStep] != event) return;
  ++_tutorialStep;
  _ghostAnimation.reset();
  // After openedBook the step equals kTutorialSteps (4), and every later event returns at the
  // first check.
  if (_tutorialStep == kTutorialSteps) _heartbeatAnimation.reset();
  changed();
}

std::optional<BossInfo> Guidance::effectiveBoss() const {
  if (_challenge && _challenge->boss) return _challenge->boss;
  if (_isSecretLevel) return secretZoneBoss();
  return std::nullopt;
}

void Guidance::startBossTimer() {
  cancelBossTimer();
  // While a game-opened dialog holds the countdown, a start only records that the countdown should
  // resume on the last release.
  if (_countdownHolds > 0) {
    _countdownWanted = true;
    return;
  }
  if (_scheduler == nullptr || !_shown) return;
  const TimerHandle timer = ++_timerSerial;
  _bossTimer = timer;
  _scheduler->postAfter(std::chrono::seconds(1), [alive = Alive(_alive), timer] {
    if (const auto self = alive.lock()) (*self)->bossTick(timer);
  });
}

void Guidance::cancelBossTimer() {
  _bossTimer.reset();
  _countdownWanted = false;
}

void Guidance::holdCountdown() {
  // Only the first hold stops a running timer; nested holds just raise the count. With no timer
  // running, nothing is marked to resume.
  if (_countdownHolds++ > 0 || !_bossTimer) return;
  _bossTimer.reset();
  _countdownWanted = true;
}

void Guidance::releaseCountdown() {
  // A release without a hold does nothing. Only the release that brings the count to zero restarts
  // the countdown, and only if a start was recorded.
  if (_countdownHolds == 0 || --_countdownHolds > 0 || !_countdownWanted) return;
  _countdownWanted = false;
  startBossTimer();
}

void Guidance::setGuidePulse(bool on) {
  if (!_shown || _guidePulse == on) return;
  if (on && !_heartbeatAnimation) _heartbeatAnimation = RepeatingAnimation{kHeartbeatCycle};
  _guidePulse = on;
  changed();
}

void Guidance::bossTick(TimerHandle timer) {
  if (!_shown || _bossTimer != timer) return;
  const auto boss = effectiveBoss();
  if (!boss) return;
  // Example: with 2 seconds left a tick shows 1; the next tick refills to the limit and reports
  // countdownRanOut instead of showing 0.
  if (_bossSecondsLeft > 1) {
    --_bossSecondsLeft;
    changed();
  } else {
    _bossSecondsLeft = boss->timeLimitSeconds;
    changed();
    if (_observer) _observer->countdownRanOut(*boss);
  }
  // The observer may have closed the guidance.
  if (!_shown || _bossTimer != timer) return;
  // The scheduler is non-null here because startBossTimer stores a handle only after checking it.
  // Each tick posts the next with the same handle, so the chain stops once that handle is reset or
  // replaced.
  _scheduler->postAfter(std::chrono::seconds(1), [alive = Alive(_alive), timer] {
    if (const auto self = alive.lock()) (*self)->bossTick(timer);
  });
}

}  // namespace trevalin
