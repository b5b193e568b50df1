// The command line of the tools that link no Qt (trevalin-run, trevalin-audio-gen), read by
// the same rules as the Qt tools' (tool_command_line.h): --help and -h ask for the usage; an
// argument that starts with '-' is an option, known or an error, never a file name ("-" alone
// is standard input, and "--" ends the options); "--name value" and "--name=value" both give
// a value.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace trevalin::tools {

struct PlainOption {
  std::string name;   // "--indent"
  bool takesValue;
};

struct PlainArguments {
  bool help = false;
  std::string error;  // why the line cannot be read; empty when it can
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;

  bool has(const std::string& option) const { return flags.count(option) || values.count(option); }
};

inline PlainArguments parsePlainArguments(const std::vector<std::string>& args, const std::vector<PlainOption>& known) {
  PlainArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const PlainOption* option = nullptr;
    for (const PlainOption& o : known) {
      if (o.name == name) option = &o;
    }
    if (!option) {
      parsed.error = "opción desconocida \"" + arg + "\"";
      return parsed;
    }
    if (!option->takesValue) {
      if (equals != std::string::npos) {
        parsed.error = name + " no lleva valor";
        return parsed;
      }
      parsed.flags.insert(name);
    } else {
      // An empty value ("--out=", "--out ''") names nothing: taken as none, not as the
      // current folder.
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) {
        parsed.error = name + " necesita un valor";
        return parsed;
      }
      parsed.values[name] = value;
    }
  }
  return parsed;
}

}  // namespace trevalin::tools
