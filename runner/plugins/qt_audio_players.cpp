/*
 * Each QtAudioPlayer wraps one QMediaPlayer and one QAudioOutput parented to a private QObject,
 * fed either from an asset file resolved through the bundle or from bytes held in a QBuffer.
 * Signal handlers set the completed and failed flags that resume() and state() read, and fire the
 * completion callback only when a single, non-looping play reaches its end. The factory pins the
 * GStreamer backend when it is built and hands out SilentAudioPlayers whenever no audio output is
 * listed.
 */
#include "runner/plugins/qt_audio_players.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace trevalin::plugins {
namespace {

// Qt Multimedia reads its backend from the environment once, when it first starts.
void pinGStreamerBackend() { qputenv("QT_MEDIA_BACKEND", "gstreamer"); }

// A file name whose extension tells the backend what the bytes are.
QUrl nameForType(const std::string& mimeType) {
  if (mimeType == "audio/mpeg" || mimeType == "audio/mp3") return QUrl("memory.mp3");
  // Every other MIME type, the empty one included, is named as WAV.
  return QUrl("memory.wav");
}

}  // namespace

QtAudioPlayer::QtAudioPlayer(std::shared_ptr<platform::AssetBundle> assets)
    : assets_(std::move(assets)),
      owner_(std::make_unique<QObject>()),
      player_(new QMediaPlayer(owner_.get())),
      output_(new QAudioOutput(owner_.get())) {
  player_->setAudioOutput(output_);
  // Connected with owner_ as context, so the handlers stop firing once owner_ is reset in the
  // destructor.
  QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, owner_.get(), [this](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::InvalidMedia) failed_ = true;
    // A looping player never reports completion; only a play of exactly one pass does.
    if (s != QMediaPlayer::EndOfMedia || player_->loops() != 1) return;
    completed_ = true;
    if (onComplete_) onComplete_();
  });
  QObject::connect(player_, &QMediaPlayer::errorOccurred, owner_.get(),
                   [this](QMediaPlayer::Error, const QString&) { failed_ = true; });
}

QtAudioPlayer::~QtAudioPlayer() {
  player_->stop();
  owner_.reset();  // the player goes before the buffer it may still read
  delete buffer_;
}

void QtAudioPlayer::replaceBuffer(QBuffer* next) {
  QBuffer* old = std::exchange(buffer_, next);
  if (old) old->deleteLater();  // the backend may still touch it until the new source is set
}

bool QtAudioPlayer::setAsset(const std::string& assetPath) {
  // Both flags are cleared first, so an end or a fault of the previous source cannot mark or block
  // the new one.
  completed_ = failed_ = false;
  const std::string file = assets_ ? assets_->filePath("assets/" + assetPath) : std::string();
  player_->stop();
  if (file.empty()) {
    player_->setSource(QUrl());
    replaceBuffer(nullptr);
    hasSource_ = false;
    return false;
  }
  player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
  // The file source replaces any in-memory one, so the old buffer is released only after the new
  // source is set.
  replaceBuffer(nullptr);
  hasSource_ = true;
  return true;
}

bool QtAudioPlayer::setBytes(std::string bytes, const std::string& mimeType) {
  completed_ = failed_ = false;
  player_->stop();
  auto* buffer = new QBuffer();
  // QByteArray copies the bytes here, so the buffer does not depend on the moved-in string once
  // this returns.
  buffer->setData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  buffer->open(QIODevice::ReadOnly);
  player_->setSourceDevice(buffer, nameForType(mimeType));
  replaceBuffer(buffer);
  hasSource_ = true;
  return true;
}

bool QtAudioPlayer::resume() {
  if (!hasSource_ || failed_) return false;
  // A sound that already ended is rewound, so resume() plays it again from the start instead of
  // doing nothing.
  if (completed_ || player_->mediaStatus() == QMediaPlayer::EndOfMedia) player_->setPosition(0);
  completed_ = false;
  player_->play();
  // This reflects only failures reported by the time play() returns; later ones arrive through the
  // signal and show on the next call.
  return !failed_;
}

bool QtAudioPlayer::stop() {
  completed_ = false;
  player_->stop();
  return true;
}

bool QtAudioPlayer::setVolume(double volume) {
  // NaN fails every comparison, so clamp would let it through; it becomes silence instead.
  // Otherwise 1.7 becomes 1.0 and -0.2 becomes 0.0.
  const double v = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
  output_->setVolume(static_cast<float>(v));
  return true;
}

double QtAudioPlayer::volume() const { return output_->volume(); }

bool QtAudioPlayer::setReleaseMode(platform::ReleaseMode mode) {
  // Only loop mode repeats forever; any other mode plays once, the case the EndOfMedia handler
  // treats as completion.
  player_->setLoops(mode == platform::ReleaseMode::loop ? QMediaPlayer::Infinite : 1);
  return true;
}

// PulseAudio mixes every client and has no silent switch or wake lock: nothing to apply.
bool QtAudioPlayer::setAudioContext(const platform::AudioContext&) { return true; }

platform::PlayerState QtAudioPlayer::state() const {
  switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState: return platform::PlayerState::playing;
    case QMediaPlayer::PausedState: return platform::PlayerState::paused;
    case QMediaPlayer::StoppedState: break;
  }
  // Qt reports a sound that played to its end as stopped; completed_ tells the two apart.
  return completed_ ? platform::PlayerState::completed : platform::PlayerState::stopped;
}

std::optional<std::chrono::milliseconds> QtAudioPlayer::duration() const {
  const qint64 ms = player_->duration();
  // A duration of zero or less means the backend does not know it yet, so it is reported as
  // unknown.
  if (!hasSource_ || ms <= 0) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

void QtAudioPlayer::setOnComplete(std::function<void()> onComplete) { onComplete_ = std::move(onComplete); }

QtAudioPlayerFactory::QtAudioPlayerFactory(std::shared_ptr<platform::AssetBundle> assets)
    : assets_(std::move(assets)) {
  // Set before any player is created, because the backend is chosen from the environment only
  // once.
  pinGStreamerBackend();
}

bool QtAudioPlayerFactory::hasOutput() const { return !QMediaDevices::audioOutputs().isEmpty(); }

std::unique_ptr<platform::AudioPlayer> QtAudioPlayerFactory::createPlayer() {
  // Checked at each creation, so an output that appears later gives real players from then on.
  if (!hasOutput()) return std::make_unique<SilentAudioPlayer>();
  return std::make_unique<QtAudioPlayer>(assets_);
}

}  // namespace trevalin::plugins
