// FLM films for the tests, written command by command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orv::testing::flm {

using Bytes = std::vector<std::uint8_t>;

Bytes le16(unsigned value);
Bytes le32(std::uint32_t value);
Bytes cat(std::initializer_list<Bytes> parts);

// The 6-bit palette of the tests: every index has a colour of its own, index 0 black.
Bytes test_palette();

class Film {
 public:
  explicit Film(int width = 320, int height = 200);

  // A command: its code, its word W and its body.
  Film& op(std::uint8_t code, unsigned w, const Bytes& body = {});
  // A command whose W is the body's length (pictures, skips, fades, songs).
  Film& sized(std::uint8_t code, const Bytes& body) { return op(code, static_cast<unsigned>(body.size()), body); }
  Film& raw(const Bytes& bytes);

  Film& palette() { return op(1, 0, test_palette()); }
  Film& fill(std::uint8_t colour) { return op(3, 1, {colour}); }
  Film& rect(int x, int y, int w, int h) { return op(38, 8, cat({le16(x), le16(y), le16(w), le16(h)})); }
  Film& wait(unsigned t) { return op(20, 1, le16(t)); }
  Film& speed(unsigned t) { return op(13, 2, le16(t)); }
  Film& label(std::uint8_t n) { return op(17, 1, {n}); }
  Film& loop(std::uint8_t n, unsigned count) { return op(18, 3, cat({{n}, le16(count)})); }
  Film& wait_key(unsigned code) { return op(28, 2, le16(code)); }
  // Jumps and calls to a position given later: patch() fills it in.
  Film& jump(std::uint32_t to = 0) { return op(29, 4, le32(to)); }
  Film& call(std::uint32_t to = 0) { return op(32, 4, le32(to)); }
  Film& ret() { return op(31, 0); }
  Film& branch_key(unsigned code, std::uint32_t to, bool forget, bool call) {
    return op(30, 8, cat({le16(code), le32(to), {static_cast<std::uint8_t>(forget)}, {static_cast<std::uint8_t>(call)}}));
  }
  Film& end() { return op(0, 0); }

  // Where the next command starts, and where the last command's 32-bit position is.
  std::uint32_t here() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::uint32_t last_position_field() const { return here() - 4; }
  // Writes `to` into the position field at `at`; branch fields sit 2 bytes into their body.
  Film& patch(std::uint32_t at, std::uint32_t to);

  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace orv::testing::flm
