/*
 * Fetches a URL with Qt's network manager, handing each reply to a self-deleting Exchange that
 * reads its body up to HttpClient::kMaxBodyBytes, races it against a single-shot timer, and calls
 * done exactly once. An invalid URL or a scheme other than http or https is answered through a
 * zero-delay timer, so every answer reaches the caller from the event loop, never from inside
 * get().
 */
#include "runner/plugins/qt_http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace trevalin::plugins {
namespace {

// One exchange; answers exactly once, then deletes itself.
class Exchange : public QObject {
 public:
  Exchange(QNetworkReply* reply, std::chrono::milliseconds timeout,
           std::function<void(platform::HttpResponse)> done)
      : reply_(reply), done_(std::move(done)) {
    // Parented to the exchange, the reply is deleted along with it.
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { readSome(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { finish(); });
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { fail("tiempo agotado"); });
    timer_.start(timeout);
  }

 private:
  void readSome() {
    // Reads only what still fits: with a limit of 1000 and 900 bytes held, at most 100 more are
    // taken.
    const qint64 room = static_cast<qint64>(platform::HttpClient::kMaxBodyBytes) - body_.size();
    if (room > 0) body_ += reply_->read(room);
    // Bytes still waiting once the body is full mean it was cut: the answer goes out at once,
    // flagged truncated, and deliver aborts the reply.
    if (reply_->bytesAvailable() > 0 && body_.size() >= static_cast<qint64>(platform::HttpClient::kMaxBodyBytes)) {
      truncated_ = true;
      respond();
    }
  }

  void finish() {
    if (answered_) return;
    // An error that still carries an HTTP status (a 404, say) is a response with a body; only
    // errors with no status at all, such as a refused connection, become failures.
    if (reply_->error() != QNetworkReply::NoError &&
        !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
      fail(reply_->errorString().toStdString());
      return;
    }
    // Picks up any bytes that arrived after the last readyRead.
    readSome();
    respond();
  }

  void respond() {
    platform::HttpResponse response;
    // ok means an HTTP answer arrived, whatever its status.
    response.ok = true;
    response.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = body_.toStdString();
    response.truncated = truncated_;
    deliver(std::move(response));
  }

  void fail(std::string error) {
    platform::HttpResponse response;
    response.error = std::move(error);
    deliver(std::move(response));
  }

  void deliver(platform::HttpResponse response) {
    if (answered_) return;
    answered_ = true;
    timer_.stop();
    // Disconnected before the abort, so the abort's own finished signal cannot re-enter finish().
    reply_->disconnect(this);
    reply_->abort();
    // The callback is taken out and run last, after the exchange is marked answered and scheduled
    // for deletion, so nothing it does can answer this exchange again.
    auto done = std::move(done_);
    deleteLater();
    done(std::move(response));
  }

  QNetworkReply* reply_;
  std::function<void(platform::HttpResponse)> done_;
  QTimer timer_;
  QByteArray body_;
  bool truncated_ = false;
  bool answered_ = false;
};

}  // namespace

QtHttpClient::QtHttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {}
QtHttpClient::~QtHttpClient() = default;

void QtHttpClient::get(const std::string& url, std::chrono::milliseconds timeout,
                       std::function<void(platform::HttpResponse)> done) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https")) {
    platform::HttpResponse response;
    response.error = "dirección no válida";
    QTimer::singleShot(0, [done = std::move(done), response] { done(response); });
    return;
  }
  QNetworkRequest request(parsed);
  // Redirects are followed, except those from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // The exchange owns itself from here and deletes itself once it has answered.
  new Exchange(manager_->get(request), timeout, std::move(done));
}

}  // namespace trevalin::plugins
