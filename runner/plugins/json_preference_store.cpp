#include "runner/plugins/json_preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>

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
// The ordered object is a vector of pairs that searches it on every insert; the reader below
// appends to it directly and keeps its own index of the keys.
using Entries = Object::Container;

// Builds the document from the parser's events as nlohmann's own reader does, except that an
// object's keys are found through a hash table: the first time a key is seen it is appended,
// a repeated key takes the new value in the first one's place. The index of the top object's
// keys is what the store keeps.
class IndexedReader {
 public:
  using Keys = std::unordered_map<std::string, std::size_t>;

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(ordered_json::number_integer_t v) { return put(v); }
  bool number_unsigned(ordered_json::number_unsigned_t v) { return put(v); }
  bool number_float(ordered_json::number_float_t v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(ordered_json::binary_t& v) { return put(ordered_json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(ordered_json::object()); }
  bool start_array(std::size_t) { return open(ordered_json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Frame& f = frames_.back();
    auto& entries = static_cast<Entries&>(f.node->get_ref<Object&>());
    const auto [at, fresh] = f.keys.try_emplace(k, entries.size());
    if (fresh) entries.emplace_back(std::move(k), nullptr);
    f.slot = &entries[at->second].second;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  ordered_json root;
  Keys rootKeys;

 private:
  struct Frame {
    ordered_json* node;
    Keys keys;                 // objects only
    ordered_json* slot = nullptr;  // objects: where the value of the last key goes
  };

  // Places a value where the innermost open container expects it; answers where it went.
  ordered_json* place(ordered_json&& v) {
    if (frames_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& f = frames_.back();
    if (f.node->is_array()) {
      auto& items = f.node->get_ref<ordered_json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *f.slot = std::move(v);
    return f.slot;
  }
  template <class T>
  bool put(T&& v) {
    place(ordered_json(std::forward<T>(v)));
    return true;
  }
  bool open(ordered_json&& container) {
    if (frames_.size() >= static_cast<std::size_t>(kMaxFileDepth)) return false;
    frames_.push_back({place(std::move(container)), {}, nullptr});
    return true;
  }
  bool close() {
    if (frames_.size() == 1 && frames_.front().node == &root) rootKeys = std::move(frames_.front().keys);
    frames_.pop_back();
    return true;
  }

  std::vector<Frame> frames_;
};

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

// The whole of `fd`, read up to `limit` bytes; nullopt when reading fails or the file is larger.
std::optional<std::string> readAtMost(int fd, std::uintmax_t limit) {
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > limit) return std::nullopt;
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
  } else {
    base = fs::temp_directory_path();
  }
  return base / "trevalin" / "preferences.json";
}

std::shared_ptr<JsonPreferenceStore> JsonPreferenceStore::openDefault() {
  return std::make_shared<JsonPreferenceStore>(defaultPath());
}

JsonPreferenceStore::JsonPreferenceStore(fs::path file) : file_(std::move(file)) { load(); }

void JsonPreferenceStore::load() {
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return;
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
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
    // It could not be read at all, or grew past the limit while being read.
    setAsideAs(text || fd < 0 ? platform::PreferenceSetAside::unreadable : platform::PreferenceSetAside::tooLarge);
    return;
  }
  IndexedReader reader;
  if (ordered_json::sax_parse(*text, &reader) && reader.root.is_object()) {
    values_ = std::move(reader.root);
    index_ = std::move(reader.rootKeys);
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

// Writes `text` to `path` and flushes it to the disk; on failure `error` holds the errno.
bool JsonPreferenceStore::writeDurably(const fs::path& path, const std::string& text, int& error) const {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
    return false;
  }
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
  if (text.size() > kMaxFileBytes) error = EFBIG;
  bool written = error == 0 && writeDurably(temp, text, error);
  if (written && beforeRename && !beforeRename()) return false;  // the process "dies": nothing is cleaned up
  if (written) {
    fs::rename(temp, file_, ec);
    if (ec) error = ec.value();
    written = !ec;
  }
  // A partial temporary file would keep a full disk full after the game closes.
  if (!written) ::unlink(temp.c_str());
  lastWrite_ = faultOf(written ? 0 : error == 0 ? EIO : error);
  return written;
}

}  // namespace trevalin::plugins
