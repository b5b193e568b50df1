#include "runner/plugins/json_preference_store.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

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

ordered_json parseLimited(const std::string& text) {
  struct TooDeep {};
  const ordered_json::parser_callback_t limitDepth = [](int depth, ordered_json::parse_event_t event, ordered_json&) {
    const bool opens = event == ordered_json::parse_event_t::object_start || event == ordered_json::parse_event_t::array_start;
    if (opens && depth >= kMaxFileDepth) throw TooDeep{};
    return true;
  };
  try {
    return ordered_json::parse(text, limitDepth, /*allow_exceptions=*/false);
  } catch (const TooDeep&) {
    return ordered_json(ordered_json::value_t::discarded);
  }
}

// Writes `text` to `path` and flushes it to the disk before answering.
bool writeDurably(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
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
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  ordered_json parsed = parseLimited(buffer.str());
  if (in.good() || in.eof()) {
    if (parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
  }
  // Unreadable: keep it for inspection under a new name and start with defaults.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  setAside_ = file_;
  setAside_ += ".unreadable-" + std::to_string(stamp);
  fs::rename(file_, setAside_, ec);
  if (ec) setAside_.clear();
  values_ = ordered_json::object();
}

std::optional<platform::PreferenceValue> JsonPreferenceStore::value(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return fromJson(*it);
}

bool JsonPreferenceStore::setValue(const std::string& key, const platform::PreferenceValue& value) {
  values_[key] = toJson(value);
  return persist();
}

bool JsonPreferenceStore::remove(const std::string& key) {
  values_.erase(key);
  return persist();
}

bool JsonPreferenceStore::persist() {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  fs::path temp = file_;
  temp += ".tmp";
  if (!writeDurably(temp, values_.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n")) return false;
  if (beforeRename && !beforeRename()) return false;
  fs::rename(temp, file_, ec);
  return !ec;
}

}  // namespace trevalin::plugins
