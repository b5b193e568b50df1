// The one error a learner's program can meet: a Spanish message, shown as an error line.
//
// The message is UTF-16 like every interpreter text; what() gives the same text in UTF-8 so
// a catch of std::exception at the run's outer boundary still shows something sensible.
// A `try:` block of the learner's program catches this type and nothing else.
#pragma once

#include <exception>
#include <string>

namespace trevalin::mini_python {

class PyRuntimeError : public std::exception {
 public:
  explicit PyRuntimeError(std::u16string message);

  // The text the console shows, prefix ("TypeError: ", ...) included.
  const std::u16string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  // Kept beside the message so what() never allocates.
  std::string utf8_;
};

}  // namespace trevalin::mini_python
