// Reading one script line's arguments, with the line's own error for each thing that is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "script.h"

namespace orv::flmc {

// A script error on one line; caught by the compiler and turned into "SCRIPT:LINE: message".
struct LineError : std::runtime_error {
  LineError(int line_number, const std::string& message) : std::runtime_error(message), line(line_number) {}
  int line;
};

struct Colour6 {
  std::uint8_t r = 0, g = 0, b = 0;
};

class Arguments {
 public:
  explicit Arguments(const Statement& statement) : statement_(statement), used_(statement.named.size(), false) {}

  [[noreturn]] void fail(const std::string& message) const;

  bool has(const std::string& key) const;
  // The value of key=, or nothing; each named argument may be given once.
  std::optional<std::string> text(const std::string& key);
  std::string required_text(const std::string& key);
  // A decimal or 0x hexadecimal number in min..max.
  long number(const std::string& key, long min, long max, std::optional<long> fallback = std::nullopt);
  long parse_number(const std::string& key, const std::string& value, long min, long max) const;
  // A time in ms: a multiple of 10 up to 655350, as the film counts in tens of ms.
  std::uint16_t tens_of_ms(const std::string& key);
  // yes/no or a byte.
  std::uint8_t flag(const std::string& key);
  Colour6 colour(const std::string& key, const std::string& value) const;
  std::vector<std::uint8_t> hex(const std::string& key);
  // The named arguments whose names are numbers 0..255 (palette entries: N=r,g,b).
  std::vector<std::pair<int, Colour6>> entries();

  // The positional words; more than `count` of them is an error.
  const std::vector<std::string>& words(std::size_t count) const;
  // Fails on a named argument nothing asked for.
  void finish() const;

 private:
  std::optional<std::size_t> find(const std::string& key) const;

  const Statement& statement_;
  std::vector<bool> used_;
};

}  // namespace orv::flmc
