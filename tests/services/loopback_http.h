// A real HTTP exchange on 127.0.0.1 for the update check: a tiny server of the test's own,
// and a client of the HttpClient port over plain sockets.
//
// The client does its blocking I/O on a thread of its own and hands the answer to the test
// thread (the "UI thread") only in deliver(), as the host's client answers from its event
// loop. The server answers every request with what the test set up, or holds the
// connection open without a byte ("stalled") until stop().
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/http_client.h"

namespace trevalin::testing {

// Listens on a kernel-chosen loopback port and serves connections one at a time on its own thread.
// Each connection gets its request line recorded, then either the reply set by answer() or silence
// until stop().
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port. getsockname below reads back the real one, so
    // address() names a port that is actually listening.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listener_, 8);
    // The thread starts only after listen(), so serve() never polls a socket that is not yet
    // listening.
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() { stop(); }

  // "http://127.0.0.1:<port>"
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Read per connection only after its headers arrive, so a stall set before a request takes
  // effect for that request.
  void stall() { stalled_ = true; }

  std::vector<std::string> requestLines() {
    std::lock_guard lock(mutex_);
    return requestLines_;
  }

  // The exchange makes stop() run once, so the destructor after an explicit stop() does nothing.
  // The thread is joined before close() so serve() never polls a closed descriptor.
  void stop() {
    if (stopping_.exchange(true)) return;
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms poll timeout bounds how long serve() takes to notice stopping_ after stop().
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      // Connections are handled one by one on this thread, so a stalled one delays every later
      // accept until stop().
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string request;
    char buffer[1024];
    // Reads only up to the blank line that ends the headers; any request body is ignored. A client
    // silent for 1 s or closing early is dropped with no reply and no recorded line.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      // Only the first line, such as "GET /v HTTP/1.1", is kept.
      requestLines_.push_back(request.substr(0, request.find("\r\n")));
    }
    if (stalled_) {
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return;
    }
    std::string reply;
    {
      std::lock_guard lock(mutex_);
      // The reason phrase is a fixed "X". Connection: close together with close() after handle()
      // lets the client treat end of stream as end of reply.
      reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
              std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    }
    // Loops over partial sends. MSG_NOSIGNAL turns a vanished client into a send error instead of
    // SIGPIPE.
    for (std::size_t sent = 0; sent < reply.size();) {
      const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stalled_{false};
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::vector<std::string> requestLines_;
};

// Each get() fetches on a new thread and queues the callback with its response. deliver() then
// runs queued callbacks on the calling thread, in arrival order rather than call order.
class SocketHttpClient : public platform::HttpClient {
 public:
  // Joins every fetch thread. A fetch against a stalled server returns only after its timeout or
  // once the server closes the connection.
  ~SocketHttpClient() override {
    for (auto& t : threads_) t.join();
  }

  void get(const std::string& url, std::chrono::milliseconds timeout,
           std::function<void(platform::HttpResponse)> done) override {
    // These are written without the lock, so they are meant to be read from the thread that calls
    // get().
    requestedUrls.push_back(url);
    requestedTimeouts.push_back(timeout);
    // done is moved into the thread but is never invoked there, only wrapped for deliver().
    threads_.emplace_back([this, url, timeout, done = std::move(done)]() mutable {
      platform::HttpResponse response = fetch(url, timeout);
      std::lock_guard lock(mutex_);
      ready_.push_back([done = std::move(done), response = std::move(response)] { done(response); });
      arrived_.notify_all();
    });
  }

  // Waits (up to `wait`) for the next answer and hands it over on the calling thread.
  bool deliver(std::chrono::milliseconds wait = std::chrono::milliseconds(3000)) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      // Returns false if nothing is queued within wait.
      if (!arrived_.wait_for(lock, wait, [this] { return !ready_.empty(); })) return false;
      next = std::move(ready_.front());
      ready_.pop_front();
    }
    // Runs outside the lock, so the callback may call get() again without deadlocking.
    next();
    return true;
  }

  std::vector<std::string> requestedUrls;
  std::vector<std::chrono::milliseconds> requestedTimeouts;

 private:
  static platform::HttpResponse failure(std::string error) {
    platform::HttpResponse r;
    r.error = std::move(error);
    return r;
  }

  // Plain http://127.0.0.1:<port>/<path> only: what the loopback server speaks.
  static platform::HttpResponse fetch(const std::string& url, std::chrono::milliseconds timeout) {
    const std::string prefix = "http://127.0.0.1:";
    // Any other scheme or host fails without opening a socket.
    if (url.rfind(prefix, 0) != 0) return failure("dirección no admitida");
    const std::size_t slash = url.find('/', prefix.size());
    const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
    const std::string path = slash == std::string::npos ? "/" : url.substr(slash);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return failure("sin conexión");
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);

    // One deadline covers the whole read, not each recv.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string raw;
    char buffer[4096];
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ::close(fd);
        return failure("tiempo agotado");
      }
      pollfd p{fd, POLLIN, 0};
      // A poll that times out loops back, so the deadline check above decides the outcome.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      // A return of 0 means the server closed, which under Connection: close ends the reply.
      if (n <= 0) break;
      raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t headerEnd = raw.find("\r\n\r\n");
    // A reply cut off before its headers end, including one from a stalled server that was
    // stopped, is a failure, not an empty success.
    if (raw.rfind("HTTP/1.", 0) != 0 || headerEnd == std::string::npos) return failure("respuesta incompleta");
    platform::HttpResponse response;
    response.ok = true;
    // Offset 9 skips "HTTP/1.1 ", so "HTTP/1.1 200 X" gives 200.
    response.status = std::stoi(raw.substr(9, 3));
    response.body = raw.substr(headerEnd + 4);
    // Bodies over kMaxBodyBytes are cut to that size and flagged instead of failing.
    if (response.body.size() > kMaxBodyBytes) {
      response.body.resize(kMaxBodyBytes);
      response.truncated = true;
    }
    return response;
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::function<void()>> ready_;
};

}  // namespace trevalin::testing
