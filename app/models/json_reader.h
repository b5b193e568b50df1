// Reading JSON text into a document in time proportional to the text.
//
// nlohmann's reader with a callback rescans the enclosing list at the end of every object (to
// drop values the callback discarded), so a list of n objects costs n² steps; and the ordered
// object searches its keys one by one, so an object of n keys costs n² too. `JsonTreeReader`
// builds the same document from the parser's events without either: a large object's keys are
// found through a hash table, and nesting deeper than a bound stops the read (every reader
// that walks the document recurses, and so does writing it back). A repeated key keeps its
// first place and takes the last value, as nlohmann's own reader does.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trevalin {

class JsonTreeReader {
 public:
  using Document = nlohmann::ordered_json;

  // Containers may nest `maxDepth` levels; one more stops the read.
  explicit JsonTreeReader(std::size_t maxDepth) : _maxDepth(maxDepth) {}

  // Parses `text` whole (nothing may follow the value). False when it is not JSON, nests too
  // deep or holds a number beyond a double; `failure()` says which.
  bool read(std::string_view text) { return Document::sax_parse(text.begin(), text.end(), this); }

  // The document read; valid after read() answered true.
  Document& root() { return _root; }

  enum class Failure { none, notJson, tooDeep, numberTooLarge };
  Failure failure() const { return _failure; }
  // The byte at which the text stopped being JSON (Failure::notJson).
  std::size_t failedAt() const { return _failedAt; }

  // The parser's events (nlohmann's SAX interface).
  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(Document::number_integer_t v) { return put(v); }
  bool number_unsigned(Document::number_unsigned_t v) { return put(v); }
  bool number_float(Document::number_float_t v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(Document::binary_t& v) { return put(Document::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(Document::object()); }
  bool start_array(std::size_t) { return open(Document::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k);
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    // 406: a number the lexer read as infinite (1e999).
    _failure = error.id == 406 ? Failure::numberTooLarge : Failure::notJson;
    _failedAt = position;
    return false;
  }

 private:
  using Entries = Document::object_t::Container;
  // An object of up to this many keys is searched in place; a larger one gets an index.
  static constexpr std::size_t kSearchedKeys = 16;

  struct Frame {
    Document* node;
    Document* slot = nullptr;  // objects: where the value of the last key goes
    std::unordered_map<std::string, std::size_t> keys;  // objects past kSearchedKeys
  };

  // Places a value where the innermost open container expects it; answers where it went.
  Document* place(Document&& v) {
    if (_frames.empty()) {
      _root = std::move(v);
      return &_root;
    }
    Frame& f = _frames.back();
    if (f.node->is_array()) {
      auto& items = f.node->get_ref<Document::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *f.slot = std::move(v);
    return f.slot;
  }
  template <class T>
  bool put(T&& v) {
    place(Document(std::forward<T>(v)));
    return true;
  }
  bool open(Document&& container) {
    if (_frames.size() >= _maxDepth) {
      _failure = Failure::tooDeep;
      return false;
    }
    Document* node = place(std::move(container));
    _frames.push_back({node, nullptr, {}});
    return true;
  }
  bool close() {
    _frames.pop_back();
    return true;
  }

  std::size_t _maxDepth;
  Document _root;
  std::vector<Frame> _frames;
  Failure _failure = Failure::none;
  std::size_t _failedAt = 0;
};

inline bool JsonTreeReader::key(std::string& k) {
  Frame& f = _frames.back();
  auto& entries = static_cast<Entries&>(f.node->get_ref<Document::object_t&>());
  std::size_t at = entries.size();
  if (f.keys.empty() && entries.size() < kSearchedKeys) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first == k) {
        at = i;
        break;
      }
    }
  } else {
    if (f.keys.empty()) {
      for (std::size_t i = 0; i < entries.size(); ++i) f.keys.emplace(entries[i].first, i);
    }
    at = f.keys.try_emplace(k, entries.size()).first->second;
  }
  if (at == entries.size()) entries.emplace_back(std::move(k), nullptr);
  f.slot = &entries[at].second;
  return true;
}

}  // namespace trevalin
