// The transfers' whole-row steps: every set this processor runs gives the bytes of the plain steps, for every
// raster operation that leaves the pattern out and every length from 1 to 67 pixels; each set keeps to its row at
// every alignment of the destination and every length its steps tell apart; and transfers that take the row steps
// draw what the pixel-by-pixel path draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi_test_helpers.h"
#include "host/src/gdi_rows.h"
#include "tests/support/random_pixels.h"

namespace {

using host::gdi::RowIsa;
using host::gdi::RowSteps;
using host::gdi::RowStepsFor;
using test_support::RandomPixels;

TEST(GdiRows, EverySetGivesThePlainBytes) {
  const RowSteps& plain = *RowStepsFor(RowIsa::kPlain);
  RandomPixels random(17);
  for (RowIsa isa : {RowIsa::kSse2, RowIsa::kAvx2}) {
    const RowSteps* fast = RowStepsFor(isa);
    if (fast == nullptr) continue;
    for (size_t pixels = 1; pixels <= 67; ++pixels) {
      // Exactly as many bytes as the row holds, so that a step reading or writing past it shows.
      const std::vector<uint8_t> from = random.Bytes(pixels * 3);
      std::vector<uint32_t> expected(pixels), actual(pixels);
      plain.widen24(expected.data(), from.data(), pixels);
      fast->widen24(actual.data(), from.data(), pixels);
      ASSERT_EQ(expected, actual) << "widen, set " << static_cast<int>(isa) << ", " << pixels << " pixels";
      for (int terms = 0; terms < 16; ++terms) {
        const auto index = static_cast<uint8_t>(terms << 4 | terms);
        const std::vector<uint8_t> source = random.Bytes(pixels * 4);
        std::vector<uint8_t> plainRow = random.Bytes(pixels * 4);
        std::vector<uint8_t> fastRow = plainRow;
        plain.rop(index, plainRow.data(), source.data(), plainRow.size());
        fast->rop(index, fastRow.data(), source.data(), fastRow.size());
        ASSERT_EQ(plainRow, fastRow) << "operation " << int{index} << ", set " << static_cast<int>(isa);
      }
    }
  }
}

// The vector steps work a head byte by byte up to the destination's first 16- or 32-byte boundary, then whole
// aligned vectors (four at a time, then one at a time, then a 16-byte one), then a tail byte by byte; the vector
// copy takes rows of 64 bytes and more, and stores their first and last 32 bytes unaligned over the aligned ones.
// Rows placed in the test's own 64-byte-aligned buffer at every offset from 0 to 63, of every length from 0 to 320
// bytes (every head with every count of each step after it) and a few longer ones: each set's copy leaves the
// source's bytes and each of its operations (SRCPAINT, SRCAND and SRCINVERT, which the AVX2 set works with one
// instruction, and NOTSRCCOPY, which it works from the truth table) the plain step's, and the 64 bytes before and
// after the row stay as they were. The source lies in an allocation of exactly its length, so that a read outside
// it shows under the address sanitizer.
TEST(GdiRows, EverySetKeepsToTheRowAtEveryAlignment) {
  const RowSteps& plain = *RowStepsFor(RowIsa::kPlain);
  constexpr size_t kGuard = 64, kOffsets = 64;
  std::vector<size_t> lengths;
  for (size_t bytes = 0; bytes <= 320; ++bytes) lengths.push_back(bytes);
  lengths.insert(lengths.end(), {511, 512, 513, 2560, 2561});
  const size_t window = kGuard + kOffsets + lengths.back() + kGuard;
  RandomPixels random(29);
  const std::vector<uint8_t> before = random.Bytes(window);
  std::vector<uint8_t> storage(window + 64), expectedStorage(window + 64);
  const auto aligned = [](std::vector<uint8_t>& bytes) {
    const auto address = reinterpret_cast<uintptr_t>(bytes.data());
    return bytes.data() + (64 - address % 64) % 64;
  };
  uint8_t* const rows = aligned(storage);
  uint8_t* const expected = aligned(expectedStorage);
  for (RowIsa isa : {RowIsa::kPlain, RowIsa::kSse2, RowIsa::kAvx2}) {
    const RowSteps* steps = RowStepsFor(isa);
    if (steps == nullptr) continue;
    for (size_t bytes : lengths) {
      const std::vector<uint8_t> sourceBytes = random.Bytes(bytes);
      const std::unique_ptr<uint8_t[]> source(new uint8_t[bytes]);  // never null, even when empty
      std::copy(sourceBytes.begin(), sourceBytes.end(), source.get());
      for (size_t offset = 0; offset < kOffsets; ++offset) {
        const size_t used = kGuard + offset + bytes + kGuard;
        std::copy_n(before.begin(), used, rows);
        std::copy_n(before.begin(), used, expected);
        steps->copy(rows + kGuard + offset, source.get(), bytes);
        std::copy_n(source.get(), bytes, expected + kGuard + offset);
        ASSERT_TRUE(std::equal(rows, rows + used, expected))
            << "copy, set " << static_cast<int>(isa) << ", offset " << offset << ", " << bytes << " bytes";
        for (int operation : {0xEE, 0x88, 0x66, 0x33}) {
          const auto index = static_cast<uint8_t>(operation);
          std::copy_n(before.begin(), used, rows);
          std::copy_n(before.begin(), used, expected);
          plain.rop(index, expected + kGuard + offset, source.get(), bytes);
          steps->rop(index, rows + kGuard + offset, source.get(), bytes);
          ASSERT_TRUE(std::equal(rows, rows + used, expected))
              << "operation " << int{index} << ", set " << static_cast<int>(isa) << ", offset " << offset << ", "
              << bytes << " bytes";
        }
      }
    }
  }
}

// Each bit of a plain step's result follows the operation's truth table.
TEST(GdiRows, PlainOperationFollowsItsTruthTable) {
  const RowSteps& plain = *RowStepsFor(RowIsa::kPlain);
  for (int terms = 0; terms < 16; ++terms) {
    uint8_t dst[4] = {0x00, 0xFF, 0x00, 0xFF};
    const uint8_t src[4] = {0x00, 0x00, 0xFF, 0xFF};
    plain.rop(static_cast<uint8_t>(terms << 4 | terms), dst, src, 4);
    for (int n = 0; n < 4; ++n) {
      const bool s = n & 2, d = n & 1;
      EXPECT_EQ(dst[s * 2 + d], (terms >> n) & 1 ? 0xFF : 0x00) << "operation " << terms << ", s " << s << " d " << d;
    }
  }
}

// A 24-bit DIB drawn onto a 32-bit surface with SRCCOPY and with SRCPAINT, at an odd offset and clipped at the
// right, gives the words the rules give pixel by pixel.
TEST(GdiRows, DibOntoSurfaceTakesTheRowSteps) {
  constexpr int kWidth = 37, kHeight = 3;
  RandomPixels random(3);
  const size_t stride = (kWidth * 3 + 3) / 4 * 4;
  const std::vector<uint8_t> bits = random.Bytes(stride * kHeight);
  for (DWORD rop : {SRCCOPY, SRCPAINT, SRCINVERT}) {
    gdi_test::Surface surface(40, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 40; ++x) surface.pixels()[size_t(y) * 40 + x] = static_cast<uint32_t>(random.Next());
    }
    const std::vector<uint32_t> before = surface.pixels();
    gdi_test::DibInfo info(kWidth, -kHeight, 24);
    ASSERT_EQ(StretchDIBits(surface.dc(), 5, 1, kWidth, kHeight, 0, 0, kWidth, kHeight, bits.data(), info.get(),
                            DIB_RGB_COLORS, rop),
              kHeight);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 40; ++x) {
        uint32_t expected = before[size_t(y) * 40 + x];
        if (y >= 1 && x >= 5) {
          const uint8_t* p = &bits[size_t(y - 1) * stride + size_t(x - 5) * 3];
          const uint32_t s = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
          expected = rop == SRCCOPY ? s : rop == SRCPAINT ? (s | expected) : (s ^ expected);
        }
        ASSERT_EQ(surface.At(x, y), expected) << "operation " << rop << " at " << x << ", " << y;
      }
    }
  }
}

// A caller's DIB that lies in the destination's own pixels, drawn one pixel right and then one pixel left of
// itself along a row long enough for the vector copy: each destination pixel takes its source pixel as it was
// before the transfer.
TEST(GdiRows, DibInTheDestinationsOwnPixels) {
  constexpr int kWidth = 40;
  gdi_test::Surface surface(kWidth, 1);
  std::vector<uint32_t>& pixels = surface.pixels();
  for (int x = 0; x < kWidth; ++x) pixels[size_t(x)] = 0x010101u * static_cast<uint32_t>(x + 1);
  std::vector<uint32_t> expected = pixels;
  gdi_test::DibInfo info(kWidth, -1, 32);
  ASSERT_EQ(StretchDIBits(surface.dc(), 1, 0, kWidth - 1, 1, 0, 0, kWidth - 1, 1, pixels.data(), info.get(),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  std::copy_backward(expected.begin(), expected.end() - 1, expected.end());
  ASSERT_EQ(pixels, expected);
  ASSERT_EQ(StretchDIBits(surface.dc(), 0, 0, kWidth - 1, 1, 1, 0, kWidth - 1, 1, pixels.data(), info.get(),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  std::copy(expected.begin() + 1, expected.end(), expected.begin());
  EXPECT_EQ(pixels, expected);
}

}  // namespace
