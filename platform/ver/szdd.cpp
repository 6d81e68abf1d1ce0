// The SZDD expander.
//
// After the 14-byte header the data is LZSS over a 4096-byte window that starts filled with
// blanks, written from position 4096 - 16. Each flag byte governs the next eight items, lowest bit
// first: a set bit is one literal byte; a clear bit is a two-byte match, position = b1 | (b2 &
// 0xF0) << 4 and length = (b2 & 0x0F) + 3, copied byte by byte so that it may overlap what it
// writes. The compressor may pad the last flag byte's items, so the header's length ends the data.
#include <platform/ver.h>

#include <algorithm>
#include <array>
#include <new>

namespace orv::ver {
namespace {

constexpr std::uint8_t kSignature[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::uint8_t kMethodA = 'A';
constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kWindowMask = kWindowSize - 1;
constexpr std::size_t kWindowStart = kWindowSize - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxOutputPerInputByte = 18;  // a two-byte match of 18 bytes

}  // namespace

const char* szdd_error_text(SzddError error) {
  switch (error) {
    case SzddError::not_szdd: return "not an SZDD-compressed file";
    case SzddError::bad_method: return "an SZDD file of an unknown compression method";
    case SzddError::truncated: return "the compressed data ends early";
    case SzddError::out_of_memory: return "not enough memory for the expanded file";
  }
  return "damaged SZDD file";
}

bool is_szdd(base::Bytes file) {
  return file.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

char szdd_missing_char(base::Bytes file) {
  if (!is_szdd(file)) return 0;
  return static_cast<char>(base::u8_at(file, 9).value_or(0));
}

base::Expected<std::vector<std::uint8_t>, SzddError> expand_szdd(base::Bytes file) {
  base::ByteReader in(file);
  if (!is_szdd(file) || !in.skip(sizeof kSignature)) return base::unexpected(SzddError::not_szdd);
  const auto method = in.u8();
  const auto missing = in.u8();
  const auto length = in.u32le();
  if (!method || !missing || !length) return base::unexpected(SzddError::truncated);
  if (*method != kMethodA) return base::unexpected(SzddError::bad_method);

  std::vector<std::uint8_t> out;
  try {
    // Never more than the input can yield, whatever the header claims.
    out.reserve(std::min<std::uint64_t>(*length, std::uint64_t{in.remaining()} * kMaxOutputPerInputByte));
  } catch (const std::bad_alloc&) {
    return base::unexpected(SzddError::out_of_memory);
  }
  std::array<std::uint8_t, kWindowSize> window;
  window.fill(' ');
  std::size_t at = kWindowStart;
  auto emit = [&](std::uint8_t byte) {
    out.push_back(byte);
    window[at] = byte;
    at = (at + 1) & kWindowMask;
  };
  try {
    while (out.size() < *length) {
      const auto flags = in.u8();
      if (!flags) return base::unexpected(SzddError::truncated);
      for (int bit = 0; bit < 8 && out.size() < *length; ++bit) {
        if ((*flags >> bit) & 1) {
          const auto literal = in.u8();
          if (!literal) return base::unexpected(SzddError::truncated);
          emit(*literal);
          continue;
        }
        const auto low = in.u8();
        const auto high = in.u8();
        if (!low || !high) return base::unexpected(SzddError::truncated);
        const std::size_t from = *low | ((*high & 0xF0u) << 4);
        const std::size_t count = (*high & 0x0Fu) + kMinMatch;
        for (std::size_t i = 0; i < count && out.size() < *length; ++i) emit(window[(from + i) & kWindowMask]);
      }
    }
  } catch (const std::bad_alloc&) {
    return base::unexpected(SzddError::out_of_memory);
  }
  return out;
}

}  // namespace orv::ver
