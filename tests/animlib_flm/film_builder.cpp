/*
 * Assembles FLM films in memory as little-endian bytes. A film begins as a 43-byte header; op()
 * and raw() append to it and return the film, so calls chain in file order. Bytes already written
 * never move to another offset, so a position noted on the way stays right for patch().
 */
#include "film_builder.h"

#include <cstring>

namespace orv::testing::flm {

Bytes le16(unsigned value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}; }

Bytes le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes test_palette() {
  Bytes out;
  for (unsigned i = 0; i < 256; ++i) {
    out.push_back(static_cast<std::uint8_t>(i % 64));
    // Green tells apart indices that are equal modulo 64: 1 gives (1, 0, 62), 65 gives (1, 20,
    // 62).
    out.push_back(static_cast<std::uint8_t>(i / 64 * 20));
    out.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : 63 - i % 64));
  }
  return out;
}

Film::Film(int width, int height) {
  bytes_ = {'Z', '&', 'Q', 'F', 'L', 'M'};
  const Bytes size = cat({le16(static_cast<unsigned>(width)), le16(static_cast<unsigned>(height))});
  bytes_.insert(bytes_.end(), size.begin(), size.end());
  // Width is at offset 6, height at 8; the first command starts at 43.
  bytes_.resize(43, 0);
}

Film& Film::op(std::uint8_t code, unsigned w, const Bytes& body) {
  bytes_.push_back(code);
  const Bytes word = le16(w);
  bytes_.insert(bytes_.end(), word.begin(), word.end());
  return raw(body);
}

Film& Film::raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Film& Film::patch(std::uint32_t at, std::uint32_t to) {
  const Bytes value = le32(to);
  // Overwrites in place: the four bytes at `at` must already exist.
  std::memcpy(bytes_.data() + at, value.data(), value.size());
  return *this;
}

}  // namespace orv::testing::flm
