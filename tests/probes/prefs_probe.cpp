// A second process for the preference-store tests: reads or writes one key of a store file.
//   prefs_probe FILE get KEY          prints "<type> <value>" or "absent"
//   prefs_probe FILE set KEY TYPE V   TYPE: bool int double string list (V: items split by ',')
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/plugins/json_preference_store.h"

using trevalin::platform::PreferenceValue;

namespace {

std::string describe(const PreferenceValue& v) {
  struct Visitor {
    std::string operator()(bool b) const { return std::string("bool ") + (b ? "true" : "false"); }
    std::string operator()(std::int64_t i) const { return "int " + std::to_string(i); }
    std::string operator()(double d) const {
      char buf[64];
      std::snprintf(buf, sizeof buf, "double %.17g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return "string " + s; }
    std::string operator()(const std::vector<std::string>& l) const {
      std::string out = "list";
      for (const auto& item : l) out += " [" + item + "]";
      return out;
    }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  trevalin::plugins::JsonPreferenceStore store(argv[1]);
  const std::string op = argv[2], key = argv[3];
  if (op == "get") {
    auto v = store.value(key);
    std::printf("%s\n", v ? describe(*v).c_str() : "absent");
    return 0;
  }
  if (op != "set" || argc < 6) return 2;
  const std::string type = argv[4], text = argv[5];
  PreferenceValue v;
  if (type == "bool") v = text == "true";
  else if (type == "int") v = static_cast<std::int64_t>(std::stoll(text));
  else if (type == "double") v = std::stod(text);
  else if (type == "string") v = text;
  else if (type == "list") {
    std::vector<std::string> items;
    std::string item;
    for (char c : text) {
      if (c == ',') { items.push_back(item); item.clear(); } else item += c;
    }
    items.push_back(item);
    v = items;
  } else return 2;
  return store.setValue(key, v) ? 0 : 1;
}
