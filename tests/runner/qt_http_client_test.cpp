// HTTP GET against a server of the test's own on 127.0.0.1: answers, errors, a stalled
// server cut at the overall time-out, and a body cut at the cap.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

#include "runner/plugins/qt_http_client.h"

using trevalin::platform::HttpClient;
using trevalin::platform::HttpResponse;

namespace {

// Serves "/ok", "/missing", "/big" (200 KiB) and "/stall" (headers promised, never sent).
class TinyServer {
 public:
  TinyServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
      }
    });
    // Port 0 lets the system pick a free port, and url() reads that port back through
    // serverPort().
    server_.listen(QHostAddress::LocalHost, 0);
  }
  std::string url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }

 private:
  // Assumes the whole request line arrives in a single read, since each readyRead is answered on
  // its own.
  static void answer(QTcpSocket* socket) {
    const QByteArray request = socket->readAll();
    // A request line such as "GET /ok HTTP/1.1" splits on spaces into three parts, and index 1 is
    // the path; value(1) yields an empty array when the split is shorter.
    const QByteArray path = request.split(' ').value(1);
    // Nothing is written, so the client can end only through its own overall time-out.
    if (path == "/stall") return;  // keep the line open and say nothing
    QByteArray status = "200 OK", body = R"({"version":"9.9.9"})";
    if (path == "/missing") status = "404 Not Found", body = "no";
    if (path == "/big") body = QByteArray(200 * 1024, 'x');
    // Content-Length comes from the body, so "/big" declares 204800 bytes and "/ok" declares 19.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }
  QTcpServer server_;
};

// Runs the GET, then waits in a local event loop until the callback quits it or the 20-second net
// fires; elapsedMs, when given, receives the wall time spent.
HttpResponse fetch(const std::string& url, std::chrono::milliseconds timeout, qint64* elapsedMs = nullptr) {
  trevalin::plugins::QtHttpClient client;
  std::optional<HttpResponse> answer;
  int calls = 0;
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  client.get(url, timeout, [&](HttpResponse r) {
    ++calls;
    answer = std::move(r);
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // the test's own safety net
  // The callback may already have run inside get(), and a quit() issued before exec() would be
  // lost, so the loop is entered only when no answer is held.
  if (!answer) loop.exec();
  if (elapsedMs) *elapsedMs = clock.elapsed();
  // Pumps events for another 50 ms so that a late second callback would still be counted before
  // calls is checked.
  QEventLoop().processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, 1) << "the answer must arrive exactly once";
  // A default HttpResponse comes back when no answer arrived at all.
  return answer.value_or(HttpResponse{});
}

TEST(HttpGet, AnswersStatusAndBody) {
  TinyServer server;
  const HttpResponse r = fetch(server.url("/ok"), std::chrono::seconds(5));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"version":"9.9.9"})");
  EXPECT_FALSE(r.truncated);
}

TEST(HttpGet, A404IsAnAnswerWithItsStatus) {
  TinyServer server;
  const HttpResponse r = fetch(server.url("/missing"), std::chrono::seconds(5));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 404);
}

TEST(HttpGet, AStalledServerEndsAtTheOverallTimeOut) {
  TinyServer server;
  qint64 elapsed = 0;
  const HttpResponse r = fetch(server.url("/stall"), std::chrono::milliseconds(400), &elapsed);
  EXPECT_FALSE(r.ok);
  // With a 400 ms time-out, 350 leaves room for timer slack, and 5000 stays well under the
  // 20-second net.
  EXPECT_GE(elapsed, 350);
  EXPECT_LT(elapsed, 5000);
}

TEST(HttpGet, AnOversizedBodyIsCutAtTheCap) {
  TinyServer server;
  const HttpResponse r = fetch(server.url("/big"), std::chrono::seconds(5));
  EXPECT_TRUE(r.ok);
  // The served body is 204800 bytes, and the test expects it to be cut to exactly the client's
  // cap.
  EXPECT_EQ(r.body.size(), HttpClient::kMaxBodyBytes);
  EXPECT_TRUE(r.truncated);
}

TEST(HttpGet, OnlyWebAddressesAreFetched) {
  // A file URL with no server behind it; the client is expected to refuse it and leave the body
  // empty.
  const HttpResponse r = fetch("file:///etc/passwd", std::chrono::seconds(1));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
}

}  // namespace
