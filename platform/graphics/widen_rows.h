// Rows of 2-byte pixels widened to 4-byte pixels with 8-bit colour channels, the conversion copy bits does for
// 5-5-5 and 5-6-5 sources: each channel is decoded as copy bits decodes it, ((word >> shift) & mask) x scale >> 8,
// and put at its byte of the destination word. A plain form (the reference) and vector forms for x86-64 (SSE2,
// and AVX2 where the processor has it) give the same bytes.
//
// Rows of 1-byte indexes looked up in a table of 256 4-byte pixels, the conversion copy bits does for 8-bit
// sources onto 4-byte destinations: a plain form (the reference) and, for x86-64 processors with AVX-512's byte
// permutes, a form that looks up each byte of 64 pixels at once.
#pragma once

#include <cstdint>

// What the widening of one pair of formats needs, red, green and blue in that order.
struct WideningPlan {
  uint8_t sourceShifts[3];
  uint16_t sourceMasks[3];
  uint16_t scales[3];
  uint8_t destinationShifts[3];  // 0, 8, 16 or 24
  uint32_t alpha;                // or-ed into every destination word
};

using WidenRow = void (*)(const WideningPlan& plan, uint8_t* destination, const uint8_t* source, int32_t count);

enum class WideningIsa { kPlain, kSse2, kAvx2 };

// The form of one set; null for a set this build or processor does not run.
WidenRow WidenRowFor(WideningIsa isa);
// The best form this processor runs.
WidenRow BestWidenRow();

// The table of a look-up: the 256 pixels as words (their bytes in memory order), and each of their four bytes
// apart, as the vector form reads them.
struct LookUpTable {
  uint32_t words[256];
  alignas(64) uint8_t planes[4][256];
};
// Fills a table from the bytes of 256 pixels.
void MakeLookUpTable(const uint32_t* words, LookUpTable* table);

using LookUpRow = void (*)(const LookUpTable& table, uint8_t* destination, const uint8_t* source, int32_t count);

enum class LookUpIsa { kPlain, kAvx512Vbmi };

LookUpRow LookUpRowFor(LookUpIsa isa);
LookUpRow BestLookUpRow();
