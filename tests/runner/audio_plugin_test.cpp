// The audio plug-in on this machine's real Qt Multimedia: the generated assets load with their
// lengths; without a sound server the game is silent and its waits still take their length;
// under a PulseAudio null sink started here, a note really reaches the sound server.
//
// Each runs trevalin-audio-check in a process of its own: Qt Multimedia meets the sound server
// once per process and keeps what it found, and the server's client library keeps allocations
// that the leak checker must be told about (tests/data/audio/lsan.supp).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdint>
#include <cstdlib>
#include "test_folders.h"

namespace trevalin {
namespace {

const QString kCheckTool = QString::fromStdString(testing::binaryDir() + "/trevalin-audio-check");

std::string readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

struct CheckRun {
  int exitCode = -1;
  bool finished = false;
  QString out;
  QString err;
};

// The tool is taken for hung only after `silentMs` without a new line of output: it prints
// each result as it has it, so a slow, loaded machine only makes the whole run longer.
CheckRun runCheckTool(const QProcessEnvironment& env, const QStringList& args, int silentMs) {
  CheckRun run;
  QProcess tool;
  QProcessEnvironment childEnv = env;
  // Allocations that the sound server's client library keeps are not ours.
  childEnv.insert("LSAN_OPTIONS",
                  QString::fromStdString("suppressions=" + testing::testDataDir() + "/audio/lsan.supp:print_suppressions=0"));
  tool.setProcessEnvironment(childEnv);
  tool.start(kCheckTool, args);
  QByteArray out;
  while (tool.state() != QProcess::NotRunning && tool.waitForReadyRead(silentMs)) out += tool.readAllStandardOutput();
  run.finished = tool.state() == QProcess::NotRunning || tool.waitForFinished(0);
  if (!run.finished) {
    tool.kill();
    tool.waitForFinished(2000);
  }
  run.exitCode = tool.exitCode();
  run.out = QString::fromUtf8(out + tool.readAllStandardOutput());
  run.err = QString::fromUtf8(tool.readAllStandardError());
  return run;
}

// "note: 440 500 503" lines: asked and waited milliseconds.
std::vector<std::pair<int, int>> noteWaits(const QString& out) {
  std::vector<std::pair<int, int>> waits;
  const QRegularExpression line(R"(^note: \S+ (\d+) (\d+)$)", QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    waits.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  return waits;
}

TEST(QtAudioPlugin, GeneratedAssetsLoadThroughGStreamerWithTheirLengths) {
  ASSERT_TRUE(QFileInfo::exists(kCheckTool)) << "build the trevalin-audio-check target";
  const CheckRun run = runCheckTool(QProcessEnvironment::systemEnvironment(), {"--assets"}, 60000);
  ASSERT_TRUE(run.finished) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const struct { const char* asset; int minMs; int maxMs; } cases[] = {
      {"audio/music/trevalin_menu.mp3", 15000, 40000},   {"audio/music/trevalin_focus.mp3", 15000, 40000},
      {"audio/music/trevalin_reto.mp3", 1500, 6000},     {"audio/music/trevalin_tension.mp3", 10000, 40000},
      {"audio/sfx/sfx_unir.mp3", 50, 1500},              {"audio/sfx/sfx_despegar.mp3", 50, 1500},
      {"audio/sfx/sfx_eliminar.mp3", 50, 1500},          {"audio/sfx/sfx_abrir_cofre.mp3", 300, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asset);
    const QRegularExpression line(QString("^asset: %1 (\\d+)$").arg(QRegularExpression::escape(c.asset)),
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(run.out);
    ASSERT_TRUE(m.hasMatch()) << "not generated or not playable\n" << run.out.toStdString();
    EXPECT_GE(m.captured(1).toInt(), c.minMs);
    EXPECT_LE(m.captured(1).toInt(), c.maxMs);
  }
  EXPECT_TRUE(run.out.contains("asset: audio/music/no_such_track.mp3 missing\n")) << run.out.toStdString();
}

TEST(QtAudioPlugin, WithoutASoundServerStaysSilentAndWaitsTakeTheirLength) {
  ASSERT_TRUE(QFileInfo::exists(kCheckTool)) << "build the trevalin-audio-check target";
  QTemporaryDir runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PULSE_SERVER", "unix:" + runtime.path() + "/no-such-server");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("PULSE_RUNTIME_PATH", runtime.path());

  const CheckRun run = runCheckTool(env, {}, 30000);
  ASSERT_TRUE(run.finished) << "the audio layer blocked\n" << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("output: none\n")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("music: menu unknown\n")) << run.out.toStdString();  // silent players
  EXPECT_TRUE(run.out.contains("done\n"));
  const auto waits = noteWaits(run.out);
  ASSERT_EQ(waits.size(), 3u) << run.out.toStdString();
  for (const auto& [asked, waited] : waits) {
    EXPECT_GE(waited, asked);
    EXPECT_LT(waited, asked + 400);  // no hidden block on top of the note's own length
  }
}

// A PulseAudio server of this test's own, with one null sink, in a private folder.
class NullSinkServer {
 public:
  bool start(QString* why) {
    const QString binary = QStandardPaths::findExecutable("pulseaudio");
    if (binary.isEmpty()) return *why = "pulseaudio is not installed (scripts/setup installs it)", false;
    socket_ = dir_.path() + "/native";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    env.insert("XDG_RUNTIME_DIR", dir_.path());
    env.insert("XDG_CONFIG_HOME", dir_.path());
    env.remove("PULSE_SERVER");
    server_.setProcessEnvironment(env);
    // Its log goes to a file: a pipe that nobody reads while the test waits could fill and
    // stall the server.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(dir_.path() + "/pulseaudio.log");
    server_.start(binary, {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                           "--log-target=stderr", "-L", "module-null-sink sink_name=trevalin_null",
                           "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
    if (!server_.waitForStarted(5000)) return *why = "pulseaudio did not start", false;
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(socket_) && clock.elapsed() < 10000 && server_.state() == QProcess::Running)
      QThread::msleep(50);
    if (!QFileInfo::exists(socket_)) {
      *why = "pulseaudio cannot run here: " + QString::fromStdString(log()).right(400);
      return false;
    }
    return true;
  }
  ~NullSinkServer() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished(2000);
    }
  }
  std::string log() const {
    QFile file(dir_.path() + "/pulseaudio.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  QString address() const { return "unix:" + socket_; }
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString socket_;
  QProcess server_;
};

TEST(QtAudioPlugin, NoteReachesAPulseAudioNullSink) {
  ASSERT_TRUE(QFileInfo::exists(kCheckTool)) << "build the trevalin-audio-check target";
  NullSinkServer server;
  QString why;
  if (!server.start(&why)) GTEST_SKIP() << why.toStdString();
  const QString parec = QStandardPaths::findExecutable("parec");
  ASSERT_FALSE(parec.isEmpty()) << "parec (pulseaudio-utils) is missing";

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PULSE_SERVER", server.address());
  env.insert("XDG_RUNTIME_DIR", server.folder());
  env.insert("HOME", server.folder());

  // Record what the sink plays, as mono 16-bit samples, straight into a file (a pipe nobody
  // reads while the tool runs would fill and stall the recorder).
  const QString recording = server.folder() + "/heard.raw";
  QProcess recorder;
  recorder.setProcessEnvironment(env);
  recorder.setStandardOutputFile(recording);
  recorder.setStandardErrorFile(server.folder() + "/parec.log");
  recorder.start(parec, {"-d", "trevalin_null.monitor", "--format=s16le", "--channels=1", "--rate=44100", "--raw",
                         "--latency-msec=20"});
  ASSERT_TRUE(recorder.waitForStarted(5000));
  // The recorder's first deliveries come late and what the sink played before them is lost:
  // play only once recorded samples are arriving.
  QElapsedTimer clock;
  clock.start();
  while (QFileInfo(recording).size() == 0 && clock.elapsed() < 10000) QThread::msleep(50);
  ASSERT_GT(QFileInfo(recording).size(), 0) << "parec records nothing\n" << readFile(server.folder() + "/parec.log");

  const CheckRun run = runCheckTool(env, {"--notes-only"}, 90000);
  QThread::msleep(500);  // let the tail of the last note through the sink
  recorder.terminate();
  recorder.waitForFinished(5000);
  QFile heard(recording);
  ASSERT_TRUE(heard.open(QIODevice::ReadOnly));
  const QByteArray raw = heard.readAll();

  ASSERT_TRUE(run.finished) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("output: yes\n")) << run.out.toStdString();
  EXPECT_EQ(noteWaits(run.out).size(), 3u) << run.out.toStdString();

  // The notes play at 0.8 of full scale: the sink must have carried a loud tone, not silence.
  int peak = 0;
  std::size_t loud = 0;
  for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(raw[i]);
    const auto hi = static_cast<unsigned char>(raw[i + 1]);
    const int s = std::abs(static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)))));
    peak = std::max(peak, s);
    loud += s > 8000;
  }
  EXPECT_GT(raw.size(), 88200) << "the recorder heard less than the notes' second\n"
                               << server.log() << readFile(server.folder() + "/parec.log");
  EXPECT_GT(peak, 16000);
  EXPECT_GT(loud, 4410u) << "peak " << peak;  // a tenth of a second of loud tone at least
}

}  // namespace
}  // namespace trevalin
