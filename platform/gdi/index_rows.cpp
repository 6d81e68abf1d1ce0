#include "gdi/index_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orv::gdi {
namespace {

constexpr int kWide = 64;  // indices a wide step looks up

void convert_narrow(const std::uint32_t* __restrict table, const std::uint8_t* __restrict in, int count,
                    std::uint32_t* __restrict out) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    out[i] = table[in[i]];
    out[i + 1] = table[in[i + 1]];
    out[i + 2] = table[in[i + 2]];
    out[i + 3] = table[in[i + 3]];
  }
  for (; i < count; ++i) out[i] = table[in[i]];
}

#if defined(__x86_64__)

bool has_wide_shuffles() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// The unpacking below interleaves within 128-bit lanes: output pixel 16k + 4L + j comes from
// byte 16L + 4k + j of the shuffled indices, so the indices are put in that order first.
constexpr std::array<std::uint8_t, kWide> lane_order() {
  std::array<std::uint8_t, kWide> order{};
  for (int q = 0; q < kWide; ++q) {
    const int lane = q >> 4;
    const int quarter = (q >> 2) & 3;
    order[static_cast<std::size_t>(q)] = static_cast<std::uint8_t>((quarter << 4) | (lane << 2) | (q & 3));
  }
  return order;
}
alignas(64) constexpr std::array<std::uint8_t, kWide> kLaneOrder = lane_order();

#define ORV_WIDE_SHUFFLES __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// The bytes of one plane for 64 indices: the lower or upper 128 entries by index bit 7.
ORV_WIDE_SHUFFLES inline __m512i look_up(const __m512i* plane, __m512i indices, __mmask64 high) {
  return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(plane[0], indices, plane[1]),
                                _mm512_permutex2var_epi8(plane[2], indices, plane[3]));
}

// Converts whole steps of 64 indices; returns how many it did.
ORV_WIDE_SHUFFLES int convert_wide(const std::uint8_t* planes, const std::uint8_t* in, int count, std::uint32_t* out) {
  const __m512i order = _mm512_load_si512(kLaneOrder.data());
  const __m512i zero = _mm512_setzero_si512();
  __m512i plane[3][4];
  for (int p = 0; p < 3; ++p) {
    for (int q = 0; q < 4; ++q) plane[p][q] = _mm512_load_si512(planes + p * 256 + q * kWide);
  }
  int i = 0;
  for (; i + kWide <= count; i += kWide) {
    // The masked form: the plain one reads an undefined register GCC warns about.
    const __m512i x = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, _mm512_loadu_si512(in + i));
    const __mmask64 high = _mm512_movepi8_mask(x);  // index bit 7: the upper half of a plane
    const __m512i blue = look_up(plane[0], x, high);
    const __m512i green = look_up(plane[1], x, high);
    const __m512i red = look_up(plane[2], x, high);
    const __m512i bg_low = _mm512_unpacklo_epi8(blue, green);
    const __m512i bg_high = _mm512_unpackhi_epi8(blue, green);
    const __m512i r_low = _mm512_unpacklo_epi8(red, zero);
    const __m512i r_high = _mm512_unpackhi_epi8(red, zero);
    _mm512_storeu_si512(out + i, _mm512_unpacklo_epi16(bg_low, r_low));
    _mm512_storeu_si512(out + i + 16, _mm512_unpackhi_epi16(bg_low, r_low));
    _mm512_storeu_si512(out + i + 32, _mm512_unpacklo_epi16(bg_high, r_high));
    _mm512_storeu_si512(out + i + 48, _mm512_unpackhi_epi16(bg_high, r_high));
  }
  return i;
}

#undef ORV_WIDE_SHUFFLES
#endif

}  // namespace

void IndexRows::convert(const std::array<std::uint32_t, 256>& table, const std::uint8_t* in, int count,
                        std::uint32_t* out) const {
  int done = 0;
#if defined(__x86_64__)
  if (count >= kWide && has_wide_shuffles()) {
    if (!planes_made_) {
      for (std::size_t i = 0; i < table.size(); ++i) {
        planes_[i] = static_cast<std::uint8_t>(table[i]);
        planes_[256 + i] = static_cast<std::uint8_t>(table[i] >> 8);
        planes_[512 + i] = static_cast<std::uint8_t>(table[i] >> 16);
      }
      planes_made_ = true;
    }
    done = convert_wide(planes_.data(), in, count, out);
  }
#endif
  convert_narrow(table.data(), in + done, count - done, out + done);
}

}  // namespace orv::gdi
