#include "runner/plugins/json_preference_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "app/models/json_reader.h"

namespace trevalin::plugins {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::optional<platform::PreferenceValue> fromJson(const ordered_json& j) {
  if (j.is_boolean()) return j.get<bool>();
  // A whole number beyond 64 signed bits was never written here; read it as absent rather
  // than wrapped around to a negative value.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  if (j.is_number_integer()) return j.get<std::int64_t>();
  if (j.is_number_float()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    std::vector<std::string> list;
    for (const auto& item : j) {
      if (!item.is_string()) return std::nullopt;
      list.push_back(item.get<std::string>());
    }
    return list;
  }
  return std::nullopt;
}

ordered_json toJson(const platform::PreferenceValue& v) {
  return std::visit([](const auto& x) { return ordered_json(x); }, v);
}

// Our file nests two levels (the object, a list of texts). Text nested far deeper is not
// ours, and copying or writing it back would recurse until the stack overflows: it counts as
// unreadable, like text that is not JSON.
constexpr int kMaxFileDepth = 100;

using Object = ordered_json::object_t;
using Entries = Object::Container;

platform::PreferenceWriteFault faultOf(int error) {
  switch (error) {
    case 0: return platform::PreferenceWriteFault::none;
    case ENOSPC:
    case EDQUOT: return platform::PreferenceWriteFault::noSpace;
    case EACCES:
    case EPERM:
    case EROFS: return platform::PreferenceWriteFault::noPermission;
    case EFBIG: return platform::PreferenceWriteFault::tooLarge;
    case ENOENT:
    case ENOTDIR:
    case EEXIST:  // a file stands where the folder should be
      return platform::PreferenceWriteFault::noFolder;
    default: return platform::PreferenceWriteFault::other;
  }
}

// The whole of `fd`, read until it holds more than `limit` bytes; nullopt when reading fails.
std::optional<std::string> readAtMost(int fd, std::uintmax_t limit) {
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > limit) return text;
  }
}

}  // namespace

fs::path JsonPreferenceStore::defaultPath() {
  if (const char* dir = std::getenv("TREVALIN_CONFIG_DIR"); dir && *dir) return fs::path(dir) / "preferences.json";
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".config";
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
    // Started without HOME (a service, `env -i`): the account's home is still the place.
    base = fs::path(user->pw_dir) / ".config";
  } else {
    base = fs::temp_directory_path();
  }
  return base / "trevalin" / "preferences.json";
}

std::shared_ptr<JsonPreferenceStore> JsonPreferenceStore::openDefault() {
  return std::make_shared<JsonPreferenceStore>(defaultPath());
}

JsonPreferenceStore::JsonPreferenceStore(fs::path file) : file_(std::move(file)) {
  removeLeftoverTemporaryFiles();
  load();
}

std::string JsonPreferenceStore::temporaryPrefix() const { return file_.filename().string() + ".tmp"; }

// A write killed before its rename leaves its temporary file; the file itself is whole, so
// the leftover is only dead weight. Only regular files are ours: anything else of that name
// is left where it is (a write then takes a fresh name, so it is in nobody's way).
void JsonPreferenceStore::removeLeftoverTemporaryFiles() const {
  std::error_code ec;
  const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
  const std::string prefix = temporaryPrefix();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.starts_with(prefix) && it->symlink_status(typeError).type() == fs::file_type::regular) {
      ::unlink(it->path().c_str());
    }
  }
}

void JsonPreferenceStore::load() {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return;
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    // A folder, a FIFO or a device under the file's name: it is moved aside, not read.
    ::close(fd);
    setAsideAs(platform::PreferenceSetAside::notAFile);
    return;
  }
  if (fd >= 0 && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    ::close(fd);
    setAsideAs(platform::PreferenceSetAside::tooLarge);
    return;
  }
  std::optional<std::string> text;
  if (fd >= 0) {
    text = readAtMost(fd, kMaxFileBytes);
    ::close(fd);
  }
  if (!text) {
    setAsideAs(platform::PreferenceSetAside::unreadable);
    return;
  }
  if (text->size() > kMaxFileBytes) {
    // It grew past the limit while being read.
    setAsideAs(platform::PreferenceSetAside::tooLarge);
    return;
  }
  JsonTreeReader reader(kMaxFileDepth);
  if (reader.read(*text) && reader.root().is_object()) {
    values_ = std::move(reader.root());
    reindex();
    return;
  }
  setAsideAs(platform::PreferenceSetAside::unreadable);
}

// Keeps the file for inspection under a new name; the store starts with defaults.
void JsonPreferenceStore::setAsideAs(platform::PreferenceSetAside why) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  std::error_code ec;
  setAside_ = file_;
  setAside_ += ".unreadable-" + std::to_string(stamp);
  fs::rename(file_, setAside_, ec);
  if (ec) {
    setAside_.clear();
  } else {
    setAsideWhy_ = why;
  }
  values_ = ordered_json::object();
  index_.clear();
}

std::optional<platform::PreferenceValue> JsonPreferenceStore::value(const std::string& key) const {
  const auto at = index_.find(key);
  if (at == index_.end()) return std::nullopt;
  return fromJson(static_cast<const Entries&>(values_.get_ref<const Object&>())[at->second].second);
}

bool JsonPreferenceStore::setValue(const std::string& key, const platform::PreferenceValue& value) {
  auto& entries = static_cast<Entries&>(values_.get_ref<Object&>());
  const auto [at, fresh] = index_.try_emplace(key, entries.size());
  ordered_json previous;
  if (fresh) {
    entries.emplace_back(key, toJson(value));
  } else {
    previous = std::exchange(entries[at->second].second, toJson(value));
  }
  if (persist()) return true;
  // A file this store would refuse to read back is never written, and the value that would
  // make it so is not kept either: every later write would fail the same way.
  if (lastWrite_ == platform::PreferenceWriteFault::tooLarge) {
    if (fresh) {
      entries.pop_back();
      index_.erase(at);
    } else {
      entries[at->second].second = std::move(previous);
    }
  }
  return false;
}

bool JsonPreferenceStore::remove(const std::string& key) {
  if (index_.count(key)) {
    values_.erase(key);
    reindex();
  }
  return persist();
}

void JsonPreferenceStore::reindex() {
  index_.clear();
  const auto& entries = static_cast<const Entries&>(values_.get_ref<const Object&>());
  for (std::size_t i = 0; i < entries.size(); ++i) index_.emplace(entries[i].first, i);
}

platform::PreferenceHealth JsonPreferenceStore::health() const {
  platform::PreferenceHealth h;
  h.lastWrite = lastWrite_;
  h.folder = file_.parent_path().string();
  h.setAside = setAsideWhy_;
  h.setAsidePath = setAside_.string();
  return h;
}

// Writes `text` to the open `fd` and flushes it to the disk; on failure `error` holds the errno.
// Closes `fd` either way.
bool JsonPreferenceStore::writeDurably(int fd, const std::string& text, int& error) const {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = writeBytes ? writeBytes(fd, data, left) : ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;  // a write that takes nothing: the disk is full
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0;
}

bool JsonPreferenceStore::persist() {
  int error = 0;
  const fs::path folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    error = ec ? ec.value() : 0;
  }
  fs::path temp = file_;
  temp += ".tmp";
  const std::string text = values_.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
  if (error == 0 && text.size() > kMaxFileBytes) error = EFBIG;
  int fd = -1;
  if (error == 0) {
    // Non-blocking, so that a FIFO under the name cannot hold the write.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      // Something not ours stands under the usual name (a folder, a FIFO), or the name is
      // refused: a fresh name created exclusively, which fails only for the folder's own reasons.
      if (fd >= 0) ::close(fd);
      std::string fresh = temp.string() + "-XXXXXX";
      fd = ::mkostemp(fresh.data(), O_CLOEXEC);
      if (fd < 0) error = errno;
      temp = fresh;
    }
  }
  bool written = fd >= 0 && writeDurably(fd, text, error);
  if (written && beforeRename && !beforeRename()) return false;  // the process "dies": nothing is cleaned up
  if (written) {
    fs::rename(temp, file_, ec);
    if (ec) error = ec.value();
    written = !ec;
  }
  // A partial temporary file would keep a full disk full after the game closes.
  if (!written && fd >= 0) ::unlink(temp.c_str());
  lastWrite_ = faultOf(written ? 0 : error == 0 ? EIO : error);
  return written;
}

}  // namespace trevalin::plugins
