/*
 * Reads one statement's arguments as checked values and turns each problem into a LineError
 * carrying the statement's line. The typed readers for named arguments get their value through
 * text, which marks it as used, while entries claims the numbered ones directly. Once a command
 * has read what it knows, finish reports the first argument still unmarked, so it must be called
 * last.
 */
#include "arguments.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace orv::flmc {

// Throws in every case, so callers go on after a failed check without a return.
void Arguments::fail(const std::string& message) const {
  throw LineError(statement_.line, statement_.name + ": " + message);
}

// The scan goes on past the first match, so a repeated key is reported by whichever look-up comes
// first, has included.
std::optional<std::size_t> Arguments::find(const std::string& key) const {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < statement_.named.size(); ++i) {
    if (statement_.named[i].first != key) continue;
    if (found) fail(key + "= is given twice");
    found = i;
  }
  return found;
}

// Does not mark the argument as used: a caller that only tests for it will see finish reject it.
bool Arguments::has(const std::string& key) const { return find(key).has_value(); }

std::optional<std::string> Arguments::text(const std::string& key) {
  const auto at = find(key);
  if (!at) return std::nullopt;
  used_[*at] = true;
  return statement_.named[*at].second;
}

std::string Arguments::required_text(const std::string& key) {
  auto value = text(key);
  if (!value) fail(key + "= is missing");
  return *value;
}

long Arguments::parse_number(const std::string& key, const std::string& value, long min, long max) const {
  const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  const std::string digits = hex ? value.substr(2) : value;
  // Signs and blanks fail the digit test, so a negative number cannot be written. A bare 0x is not
  // taken as hexadecimal and fails on its x.
  bool ok = !digits.empty() && digits.size() < 12;
  for (char c : digits) ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)));
  if (!ok) fail(key + "=" + value + " is not a number");
  const long parsed = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
  if (parsed < min || parsed > max) {
    fail(key + "=" + value + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
  }
  return parsed;
}

// The fallback is returned as it stands, without the range check.
long Arguments::number(const std::string& key, long min, long max, std::optional<long> fallback) {
  const auto value = text(key);
  if (!value) {
    if (!fallback) fail(key + "= is missing");
    return *fallback;
  }
  return parse_number(key, *value, min, max);
}

// The upper limit is what fits 16 bits after the division: 655350 / 10 = 65535. A value of 1500
// gives 150.
std::uint16_t Arguments::tens_of_ms(const std::string& key) {
  const long ms = number(key, 0, 655350);
  if (ms % 10 != 0) fail(key + "=" + std::to_string(ms) + " is not a multiple of 10");
  return static_cast<std::uint16_t>(ms / 10);
}

std::uint8_t Arguments::flag(const std::string& key) {
  const auto value = text(key);
  if (!value || *value == "no") return 0;
  if (*value == "yes") return 1;
  return static_cast<std::uint8_t>(parse_number(key, *value, 0, 255));
}

Colour6 Arguments::colour(const std::string& key, const std::string& value) const {
  long parts[3] = {0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = value.find(',', start);
    const bool last = i == 2;
    // The first two parts must end at a comma and the third must not: 1,2 fails on its second part
    // and 1,2,3,4 on its third.
    if ((comma == std::string::npos) != last) fail(key + "=" + value + " is not red,green,blue (each 0..63)");
    const std::string part = value.substr(start, last ? std::string::npos : comma - start);
    bool digits = !part.empty() && part.size() <= 3;
    for (char c : part) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) fail(key + "=" + value + " is not red,green,blue (each 0..63)");
    parts[i] = std::strtol(part.c_str(), nullptr, 10);
    if (parts[i] > 63) fail(key + "=" + value + " is not red,green,blue (each 0..63)");
    start = comma + 1;
  }
  return {static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]), static_cast<std::uint8_t>(parts[2])};
}

// Two digits make a byte, so 0AFF gives 10 and 255. An empty value passes and gives no bytes.
std::vector<std::uint8_t> Arguments::hex(const std::string& key) {
  const std::string value = required_text(key);
  if (value.size() % 2 != 0) fail(key + "= has an odd number of hex digits");
  std::vector<std::uint8_t> out;
  out.reserve(value.size() / 2);
  for (std::size_t i = 0; i < value.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(value[i])) || !std::isxdigit(static_cast<unsigned char>(value[i + 1]))) {
      fail(key + "= is not hex digits");
    }
    out.push_back(static_cast<std::uint8_t>(std::strtol(value.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

std::vector<std::pair<int, Colour6>> Arguments::entries() {
  std::vector<std::pair<int, Colour6>> out;
  for (std::size_t i = 0; i < statement_.named.size(); ++i) {
    const auto& [key, value] = statement_.named[i];
    // A leading digit is enough to claim the argument as a palette entry, so 300= gets the range
    // error here instead of an unknown argument in finish.
    if (key.empty() || !std::isdigit(static_cast<unsigned char>(key[0]))) continue;
    used_[i] = true;
    bool digits = key.size() <= 3;
    for (char c : key) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    const long index = digits ? std::strtol(key.c_str(), nullptr, 10) : -1;
    if (index < 0 || index > 255) fail("palette entry " + key + "= is not 0..255");
    out.emplace_back(static_cast<int>(index), colour(key, value));
  }
  return out;
}

// Too few words are not an error here; commands that need one test for an empty list themselves.
// The reference points into the statement.
const std::vector<std::string>& Arguments::words(std::size_t count) const {
  if (statement_.words.size() > count) fail("unexpected \"" + statement_.words[count] + "\"");
  return statement_.words;
}

void Arguments::finish() const {
  for (std::size_t i = 0; i < used_.size(); ++i) {
    if (!used_[i]) fail("unknown argument " + statement_.named[i].first + "=");
  }
}

}  // namespace orv::flmc
