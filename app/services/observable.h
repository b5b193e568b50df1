// A value that screens watch: listeners are told after every real change, never for a set to
// the value already held.
//
// A subscription is an RAII object: destroying it (with the screen that holds it) removes the
// listener, even in the middle of a notification, so a destroyed screen is never called. The
// listener table is shared, so a subscription may safely outlive the value it watches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace trevalin {

namespace detail {

// One listener; `active` goes false the moment its subscription ends.
template <class T>
struct ListenerEntry {
  std::function<void(const T&)> call;
  bool active = true;
};

template <class T>
struct ListenerTable {
  std::vector<std::shared_ptr<ListenerEntry<T>>> entries;
};

}  // namespace detail

// Keeps one listener attached until destroyed or reset. Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  template <class T>
  Subscription(std::weak_ptr<detail::ListenerTable<T>> table, std::shared_ptr<detail::ListenerEntry<T>> entry)
      : cancel_([table = std::move(table), entry = std::move(entry)] {
          entry->active = false;
          if (auto t = table.lock()) std::erase(t->entries, entry);
        }) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Detaches the listener now; harmless when already detached.
  void reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <class T>
class Observable {
 public:
  using Listener = std::function<void(const T&)>;

  explicit Observable(T initial = T{}) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& value() const { return value_; }

  // Stores `next`; when it differs from the held value, tells every listener, in the order
  // they subscribed. Answers whether the value changed.
  bool set(T next) {
    if (next == value_) return false;
    value_ = std::move(next);
    // A snapshot, so listeners may subscribe or unsubscribe while being told.
    const auto snapshot = table_->entries;
    const T current = value_;
    for (const auto& entry : snapshot)
      if (entry->active) entry->call(current);
    return true;
  }

  [[nodiscard]] Subscription subscribe(Listener listener) const {
    auto entry = std::make_shared<detail::ListenerEntry<T>>();
    entry->call = std::move(listener);
    table_->entries.push_back(entry);
    return Subscription(std::weak_ptr<detail::ListenerTable<T>>(table_), std::move(entry));
  }

  std::size_t listenerCount() const { return table_->entries.size(); }

 private:
  T value_;
  std::shared_ptr<detail::ListenerTable<T>> table_ = std::make_shared<detail::ListenerTable<T>>();
};

using ObservableInt = Observable<std::int64_t>;

}  // namespace trevalin
