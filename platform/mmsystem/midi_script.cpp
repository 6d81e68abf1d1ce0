/*
 * Turns the text of a MIDI script into a list of timed messages. The text is cut into lines; each
 * line's time goes through a decimal parser, its hex pairs become bytes, and a second pass splits
 * those bytes into whole messages that all carry the line's time. The last time and the running
 * status live across lines, so what a line means can depend on the ones before it. The first
 * malformed line ends the parse with its number and a reason.
 */
#include "mmsystem/midi_script.h"

#include <cctype>
#include <cstdlib>

#include "mmsystem/midi_messages.h"

namespace orv::mm {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "1230.5" in microseconds; no sign, no exponent.
bool parse_ms(std::string_view s, std::int64_t& us) {
  if (s.empty()) return false;
  std::int64_t whole = 0;
  std::size_t i = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    whole = whole * 10 + (s[i] - '0');
    // Tested after each digit, so whole cannot overflow and whole * 1000 below stays far inside 64
    // bits.
    if (whole > 1'000'000'000'000LL) return false;
  }
  if (i == 0) return false;
  std::int64_t frac_us = 0;
  if (i < s.size()) {
    if (s[i] != '.') return false;
    // For "1230.5" the 5 counts 100 each, which gives 500 and a total of 1230500. The scale runs
    // 100, 10, 1, 0, so digits past the third are still checked but add nothing.
    std::int64_t scale = 100;
    for (++i; i < s.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
      frac_us += (s[i] - '0') * scale;
      scale /= 10;
    }
  }
  us = whole * 1000 + frac_us;
  return true;
}

}  // namespace

bool parse_midi_script(std::string_view text, std::vector<ScriptMessage>& out, int& error_line, std::string& reason) {
  // After a failure out still holds the messages that were complete before the bad one.
  out.clear();
  int line_no = 0;
  // 0 means no status byte yet; a real one is at least 0x80.
  std::uint8_t running = 0;
  std::int64_t last_us = 0;
  while (!text.empty()) {
    ++line_no;
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;

    auto fail = [&](const char* why) {
      error_line = line_no;
      reason = why;
      return false;
    };
    const auto blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos) return fail("a time and the message bytes are needed");
    std::int64_t us = 0;
    if (!parse_ms(line.substr(0, blank), us)) return fail("the time is not a number of milliseconds");
    if (us < last_us) return fail("the time goes backwards");
    last_us = us;
    std::string_view hex = line.substr(blank);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size();) {
      if (std::isspace(static_cast<unsigned char>(hex[i]))) {
        ++i;
        continue;
      }
      if (i + 1 >= hex.size() || hex_digit(hex[i]) < 0 || hex_digit(hex[i + 1]) < 0) return fail("the bytes are not hex pairs");
      bytes.push_back(static_cast<std::uint8_t>(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1])));
      i += 2;
    }
    if (bytes.empty()) return fail("no message bytes");

    for (std::size_t i = 0; i < bytes.size();) {
      ScriptMessage m;
      m.time_us = us;
      if (bytes[i] == midi::kSysEx) {
        const std::size_t start = i;
        while (i < bytes.size() && bytes[i] != midi::kSysExEnd) ++i;
        if (i == bytes.size()) return fail("a system exclusive message without its f7");
        ++i;
        m.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        std::uint8_t status = bytes[i];
        if (status < 0x80) {
          if (running == 0) return fail("data bytes without a status byte");
          status = running;
        } else {
          ++i;
        }
        const std::size_t length = midi::short_message_length(status);
        if (length == 0) return fail("a stray f7");
        if (status < 0xF0) running = status;
        m.bytes.push_back(status);
        // Here i is at the first data byte, whether the status was read or reused. With
        // "903c643e64" the second round starts at 3e, reuses 90 and yields 90 3e 64.
        for (std::size_t k = 1; k < length; ++k, ++i) {
          if (i >= bytes.size() || bytes[i] >= 0x80) return fail("a message is missing data bytes");
          m.bytes.push_back(bytes[i]);
        }
      }
      out.push_back(std::move(m));
    }
  }
  return true;
}

}  // namespace orv::mm
