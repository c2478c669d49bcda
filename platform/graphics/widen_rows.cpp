// Widening 2-byte pixels to 4-byte pixels (see widen_rows.h).
#include "platform/graphics/widen_rows.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void WidenPlain(const WideningPlan& plan, uint8_t* destination, const uint8_t* source, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t word = source[2 * i] | uint32_t{source[2 * i + 1]} << 8;
    uint32_t out = plan.alpha;
    for (int c = 0; c < 3; ++c) {
      out |= ((((word >> plan.sourceShifts[c]) & plan.sourceMasks[c]) * plan.scales[c]) >> 8)
             << plan.destinationShifts[c];
    }
    std::memcpy(destination + 4 * i, &out, 4);
  }
}

// Four indexes read at once, two pixels written at once.
void LookUpPlain(const LookUpTable& table, uint8_t* destination, const uint8_t* source, int32_t count) {
  const uint32_t* words = table.words;
  int32_t i = 0;
  for (; std::endian::native == std::endian::little && i + 4 <= count; i += 4) {
    uint32_t indexes;
    std::memcpy(&indexes, source + i, 4);
    const uint64_t low = words[indexes & 0xFF] | uint64_t{words[(indexes >> 8) & 0xFF]} << 32;
    const uint64_t high = words[(indexes >> 16) & 0xFF] | uint64_t{words[indexes >> 24]} << 32;
    std::memcpy(destination + 4 * i, &low, 8);
    std::memcpy(destination + 4 * i + 8, &high, 8);
  }
  for (; i < count; ++i) std::memcpy(destination + 4 * i, &words[source[i]], 4);
}

#if defined(__x86_64__)

#define KESTRIVAL_AVX2 __attribute__((target("avx2")))
#define KESTRIVAL_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Eight pixels a step: each channel decoded in 16-bit lanes (every product fits 16 bits), widened to 32 bits and
// shifted to its byte.
void WidenSse2(const WideningPlan& plan, uint8_t* destination, const uint8_t* source, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i));
    __m128i low = _mm_set1_epi32(static_cast<int>(plan.alpha));
    __m128i high = low;
    for (int c = 0; c < 3; ++c) {
      const __m128i field = _mm_and_si128(_mm_srl_epi16(words, _mm_cvtsi32_si128(plan.sourceShifts[c])),
                                          _mm_set1_epi16(static_cast<short>(plan.sourceMasks[c])));
      const __m128i value = _mm_srli_epi16(_mm_mullo_epi16(field, _mm_set1_epi16(static_cast<short>(plan.scales[c]))), 8);
      const __m128i shift = _mm_cvtsi32_si128(plan.destinationShifts[c]);
      low = _mm_or_si128(low, _mm_sll_epi32(_mm_unpacklo_epi16(value, zero), shift));
      high = _mm_or_si128(high, _mm_sll_epi32(_mm_unpackhi_epi16(value, zero), shift));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4 * i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 4 * i + 16), high);
  }
  WidenPlain(plan, destination + 4 * i, source + 2 * i, count - i);
}

// Sixteen pixels a step, as the SSE2 form; the widening keeps each 128-bit half's pixels in order, so the halves
// are put back in place before they are stored.
KESTRIVAL_AVX2 void WidenAvx2(const WideningPlan& plan, uint8_t* destination, const uint8_t* source, int32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 2 * i));
    __m256i low = _mm256_set1_epi32(static_cast<int>(plan.alpha));
    __m256i high = low;
    for (int c = 0; c < 3; ++c) {
      const __m256i field = _mm256_and_si256(_mm256_srl_epi16(words, _mm_cvtsi32_si128(plan.sourceShifts[c])),
                                             _mm256_set1_epi16(static_cast<short>(plan.sourceMasks[c])));
      const __m256i value =
          _mm256_srli_epi16(_mm256_mullo_epi16(field, _mm256_set1_epi16(static_cast<short>(plan.scales[c]))), 8);
      const __m128i shift = _mm_cvtsi32_si128(plan.destinationShifts[c]);
      low = _mm256_or_si256(low, _mm256_sll_epi32(_mm256_unpacklo_epi16(value, zero), shift));
      high = _mm256_or_si256(high, _mm256_sll_epi32(_mm256_unpackhi_epi16(value, zero), shift));
    }
    // low holds pixels 0-3 and 8-11, high 4-7 and 12-15.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 4 * i), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 4 * i + 32),
                        _mm256_permute2x128_si256(low, high, 0x31));
  }
  WidenSse2(plan, destination + 4 * i, source + 2 * i, count - i);
}

// 64 pixels a step. Each byte of the pixels is looked up in its own table of 256 bytes, held in four registers:
// a two-register permute gives the entries below 128 and another those above, and the index's top bit picks
// between them. The four bytes are then interleaved into words; interleaving works within 128-bit lanes, so the
// indexes are first put in the order that makes the words come out in the pixels' order.
KESTRIVAL_AVX512_VBMI void LookUpAvx512Vbmi(const LookUpTable& table, uint8_t* destination, const uint8_t* source,
                                            int32_t count) {
  // Word j of lane l of result k is pixel 16k + 4l + j; it comes from index 16l + 4k + j of the reordered indexes.
  alignas(64) uint8_t order[64];
  for (int l = 0; l < 4; ++l) {
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j) order[16 * l + 4 * k + j] = static_cast<uint8_t>(16 * k + 4 * l + j);
    }
  }
  const __m512i reorder = _mm512_load_si512(order);
  __m512i planes[4][4];
  for (int b = 0; b < 4; ++b) {
    for (int q = 0; q < 4; ++q) planes[b][q] = _mm512_load_si512(table.planes[b] + 64 * q);
  }
  int32_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i loaded = _mm512_loadu_si512(source + i);
    const __m512i indexes = _mm512_permutex2var_epi8(loaded, reorder, loaded);
    const __mmask64 upper = _mm512_movepi8_mask(indexes);
    __m512i bytes[4];
    for (int b = 0; b < 4; ++b) {
      const __m512i below = _mm512_permutex2var_epi8(planes[b][0], indexes, planes[b][1]);
      const __m512i above = _mm512_permutex2var_epi8(planes[b][2], indexes, planes[b][3]);
      bytes[b] = _mm512_mask_blend_epi8(upper, below, above);
    }
    const __m512i low01 = _mm512_unpacklo_epi8(bytes[0], bytes[1]), high01 = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    const __m512i low23 = _mm512_unpacklo_epi8(bytes[2], bytes[3]), high23 = _mm512_unpackhi_epi8(bytes[2], bytes[3]);
    uint8_t* to = destination + 4 * i;
    _mm512_storeu_si512(to, _mm512_unpacklo_epi16(low01, low23));
    _mm512_storeu_si512(to + 64, _mm512_unpackhi_epi16(low01, low23));
    _mm512_storeu_si512(to + 128, _mm512_unpacklo_epi16(high01, high23));
    _mm512_storeu_si512(to + 192, _mm512_unpackhi_epi16(high01, high23));
  }
  LookUpPlain(table, destination + 4 * i, source + i, count - i);
}

#endif

}  // namespace

void MakeLookUpTable(const uint32_t* words, LookUpTable* table) {
  std::memcpy(table->words, words, sizeof table->words);
  for (int i = 0; i < 256; ++i) {
    uint8_t bytes[4];
    std::memcpy(bytes, &words[i], 4);
    for (int b = 0; b < 4; ++b) table->planes[b][i] = bytes[b];
  }
}

LookUpRow LookUpRowFor(LookUpIsa isa) {
  switch (isa) {
    case LookUpIsa::kPlain:
      return LookUpPlain;
#if defined(__x86_64__)
    case LookUpIsa::kAvx512Vbmi:
      return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") ? LookUpAvx512Vbmi : nullptr;
#endif
    default:
      return nullptr;
  }
}

LookUpRow BestLookUpRow() {
  static const LookUpRow best = [] {
    const LookUpRow vector = LookUpRowFor(LookUpIsa::kAvx512Vbmi);
    return vector != nullptr ? vector : LookUpPlain;
  }();
  return best;
}

WidenRow WidenRowFor(WideningIsa isa) {
  switch (isa) {
    case WideningIsa::kPlain:
      return WidenPlain;
#if defined(__x86_64__)
    case WideningIsa::kSse2:
      return WidenSse2;
    case WideningIsa::kAvx2:
      return __builtin_cpu_supports("avx2") ? WidenAvx2 : nullptr;
#endif
    default:
      return nullptr;
  }
}

WidenRow BestWidenRow() {
  static const WidenRow best = [] {
    for (WideningIsa isa : {WideningIsa::kAvx2, WideningIsa::kSse2}) {
      if (WidenRow row = WidenRowFor(isa)) return row;
    }
    return WidenPlain;
  }();
  return best;
}
