// Bitmaps: creation and status, views and copies, the import of decoded pixels with the choice of format, and
// the names tried for a picture file.
#include "game/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/graphics/blitter.h"
#include "tests/support/bitmap_pixels.h"

using test_support::FilledBitmap;
using test_support::PatternBitmap;
using test_support::ImportOptionsGuard;
using test_support::RawPixel;

namespace {

// The tests give formats as bare numbers; these checks tie 67, 99 and 84 to the opaque, keyed and
// alpha stock formats, so a change to a constant shows up here first.
TEST(Bitmap, StockFormats) {
  EXPECT_EQ(OpaqueFormat, 67);
  EXPECT_EQ(KeyedFormat, 99);
  EXPECT_EQ(AlphaFormat, 84);
}

// One row of the creation table; rowBytes is checked only when the expected status is
// kBitmapReady, so failing rows carry 0 there.
struct CreateCase {
  const char* name;
  int32_t width;
  int32_t height;
  int32_t format;
  BitmapStatus status;
  int32_t rowBytes;
};

// Row bytes are width times bytes per pixel: with width 5, format 67 gives 15, format 84 gives 20
// and format 2 gives 10. The two last rows would need 40,000,000,000 bytes and more than INT32_MAX
// times 4 bytes for one row.
TEST(Bitmap, CreateGivesStatusBySizeAndFormat) {
  const CreateCase cases[] = {
      {"opaque", 5, 3, 67, kBitmapReady, 15},
      {"keyed", 5, 3, 99, kBitmapReady, 15},
      {"alpha", 5, 3, 84, kBitmapReady, 20},
      {"two_bytes", 5, 3, 2, kBitmapReady, 10},
      {"zero_width", 0, 3, 67, kBitmapBadSize, 0},
      {"negative_height", 5, -1, 67, kBitmapBadSize, 0},
      {"one_byte", 5, 3, 65, kBitmapBadSize, 0},
      {"five_bytes", 5, 3, 69, kBitmapBadSize, 0},
      // Sizes are computed in 64 bits; a block over the ceiling fails cleanly.
      {"over_ceiling", 100000, 100000, 84, kBitmapBadSize, 0},
      {"row_past_32_bits", INT32_MAX, 1, 84, kBitmapBadSize, 0},
  };
  for (const CreateCase& c : cases) {
    Bitmap bitmap;
    EXPECT_EQ(bitmap.Create(c.width, c.height, c.format), c.status) << c.name;
    EXPECT_EQ(bitmap.Status(), c.status) << c.name;
    if (c.status == kBitmapReady) {
      EXPECT_EQ(bitmap.rowBytes, c.rowBytes) << c.name;
      ASSERT_NE(bitmap.GetPixels(), nullptr) << c.name;
      // A successful Create leaves the bitmap sized, allocated and locked at once, so GetPixels
      // can be used without a Lock call.
      EXPECT_EQ(bitmap.state, Bitmap::kSizeValid | Bitmap::kAllocated | Bitmap::kLocked) << c.name;
      // Fresh pixels are zero.
      EXPECT_EQ(RawPixel(bitmap, c.width - 1, c.height - 1), 0u) << c.name;
    } else {
      EXPECT_EQ(bitmap.GetPixels(), nullptr) << c.name;
      // Nothing is checked after this fill; it only has to run without touching memory on a bitmap
      // that has no pixels.
      FillRect(bitmap, Bounds{0, 0, 10, 10}, DrawColor::FromValue(0xFFFFFFFF));
    }
  }
}

TEST(Bitmap, LockUnlockAndClear) {
  auto bitmap = FilledBitmap(4, 2, 67, 0x123456);
  // Unlocking hides the pixels (GetPixels gives null) without releasing them: after Lock the
  // filled value is still there.
  bitmap->Unlock();
  EXPECT_EQ(bitmap->GetPixels(), nullptr);
  bitmap->Clear();  // does nothing while unlocked
  bitmap->Lock();
  ASSERT_NE(bitmap->GetPixels(), nullptr);
  EXPECT_EQ(RawPixel(*bitmap, 3, 1), 0x123456u);
  // Clear zeroes the pixels only when the bitmap is locked.
  bitmap->Clear();
  EXPECT_EQ(RawPixel(*bitmap, 3, 1), 0u);
}

TEST(Bitmap, FreeEmptiesTheBitmap) {
  auto bitmap = FilledBitmap(4, 2, 84, 0);
  // Free resets the state flags and the format to 0, so Status reports kBitmapBadSize as for a
  // bitmap never created.
  bitmap->Free();
  EXPECT_EQ(bitmap->state, 0);
  EXPECT_EQ(bitmap->format, 0);
  EXPECT_EQ(bitmap->GetPixels(), nullptr);
  EXPECT_EQ(bitmap->Status(), kBitmapBadSize);
}

// Pixel blocks are counted through MemHandle; the test compares against the counts on entry so
// blocks held by other tests do not matter.
TEST(Bitmap, PixelMemoryIsCountedWhileHeld) {
  const uint32_t blocks = MemHandle::LiveBlockCount();
  const uint32_t bytes = MemHandle::LiveByteCount();
  {
    Bitmap bitmap;
    bitmap.Create(10, 4, 84);
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 1);
    // 10 × 4 pixels at 4 bytes each make the 160 bytes counted.
    EXPECT_EQ(MemHandle::LiveByteCount(), bytes + 160);
    Bitmap view;
    view.FromRect(bitmap, Bounds{1, 1, 2, 2}, false);
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 1);  // a view owns nothing
    bitmap.Create(3, 3, 67);  // the previous block is released first
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 1);
    // The new block is 3 × 3 pixels at 3 bytes, 27 bytes, and the 160-byte block is gone.
    EXPECT_EQ(MemHandle::LiveByteCount(), bytes + 27);
    // A bitmap made a view of another frees nothing: its own block stays held until it is created again.
    Bitmap other;
    other.Create(2, 2, 67);
    other.FromRect(bitmap, Bounds{0, 0, 1, 1}, false);
    EXPECT_FALSE(other.ownsPixels);
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 2);
    other.Free();
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 2);
    other.Create(1, 1, 67);
    EXPECT_EQ(MemHandle::LiveBlockCount(), blocks + 2);
    // The 12-byte block of the 2 × 2 bitmap is released by the second Create, leaving 27 bytes
    // plus 3 for the 1 × 1 pixel.
    EXPECT_EQ(MemHandle::LiveByteCount(), bytes + 27 + 3);
  }
  // Leaving the scope destroys both owning bitmaps, which returns both counts to their values on
  // entry.
  EXPECT_EQ(MemHandle::LiveBlockCount(), blocks);
  EXPECT_EQ(MemHandle::LiveByteCount(), bytes);
}

TEST(Bitmap, ViewSharesTheSourcePixels) {
  // The view keeps the source's row bytes, 100 × 3 = 300, and starts at row 20 and byte 10 × 3 =
  // 30 of it.
  auto source = FilledBitmap(100, 40, 67 | 8, 0);
  Bitmap view;
  ASSERT_EQ(view.FromRect(*source, Bounds{10, 20, 5, 5}, false), kBitmapReady);
  EXPECT_EQ(view.rowBytes, 300);
  EXPECT_EQ(view.GetPixels(), source->GetPixels() + 20 * 300 + 30);
  EXPECT_EQ(view.format, 67);  // flag 8 is cleared on views
  EXPECT_FALSE(view.ownsPixels);
  // An unlocked view gets its pixels back when locked again.
  view.Unlock();
  view.Lock();
  EXPECT_EQ(view.GetPixels(), source->GetPixels() + 20 * 300 + 30);
  // Freeing a view leaves the source's pixels in place, since the view never owned them.
  view.Free();
  EXPECT_NE(source->GetPixels(), nullptr);
}

TEST(Bitmap, ViewIsClippedToTheSource) {
  auto source = PatternBitmap(10, 8, 67);
  Bitmap view;
  // The rectangle covers x 7 to 12 and y −2 to 2; clipping to the 10 × 8 source leaves x 7 to 9
  // and y 0 to 2, a 3 × 3 view starting at (7, 0).
  ASSERT_EQ(view.FromRect(*source, Bounds{7, -2, 6, 5}, false), kBitmapReady);
  EXPECT_EQ(view.width, 3);
  EXPECT_EQ(view.height, 3);
  EXPECT_EQ(view.GetPixels(), source->PixelAt(7, 0));
  // Drawing through the view stays inside it.
  FillRect(view, Bounds{0, 0, 100, 100}, DrawColor::FromValue(0));
  EXPECT_EQ(RawPixel(*source, 9, 2), 0u);
  EXPECT_NE(RawPixel(*source, 9, 3), 0u);
  EXPECT_NE(RawPixel(*source, 6, 0), 0u);
  Bitmap outside;
  // A rectangle starting at x 20 lies wholly outside the 10-pixel-wide source, so nothing is left
  // after clipping.
  EXPECT_EQ(outside.FromRect(*source, Bounds{20, 0, 5, 5}, false), kBitmapBadSize);
}

TEST(Bitmap, ViewClearTouchesOnlyItsRectangle) {
  auto source = FilledBitmap(6, 4, 67, 0x111111);
  Bitmap view;
  view.FromRect(*source, Bounds{1, 1, 2, 2}, false);
  // Clear walks the view with the source's row bytes, so only the 2 × 2 block at (1, 1) turns to
  // zero.
  view.Clear();
  EXPECT_EQ(RawPixel(*source, 1, 1), 0u);
  EXPECT_EQ(RawPixel(*source, 2, 2), 0u);
  EXPECT_EQ(RawPixel(*source, 3, 1), 0x111111u);
  EXPECT_EQ(RawPixel(*source, 1, 3), 0x111111u);
}

TEST(Bitmap, CopyOwnsItsPixels) {
  auto source = PatternBitmap(7, 5, 84);
  Bitmap copy;
  // The copy gets its own block and the source's format, and every pixel matches.
  ASSERT_EQ(copy.CopyFrom(*source), kBitmapReady);
  EXPECT_TRUE(copy.ownsPixels);
  EXPECT_EQ(copy.format, 84);
  EXPECT_NE(copy.GetPixels(), source->GetPixels());
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(RawPixel(copy, x, y), RawPixel(*source, x, y));
  }
  Bitmap part;
  // The rectangle from (5, 3) of size 4 × 4 is clipped to 2 × 2 by the 7 × 5 source, so the part's
  // (1, 1) is the source's (6, 4).
  ASSERT_EQ(part.FromRect(*source, Bounds{5, 3, 4, 4}, true), kBitmapReady);
  EXPECT_EQ(part.width, 2);
  EXPECT_EQ(part.height, 2);
  EXPECT_EQ(RawPixel(part, 1, 1), RawPixel(*source, 6, 4));
}

// ---- Import of decoded pixels.

// A 32-bit image of 3 x 2 pixels, all opaque grey, with one pixel replaced.
std::vector<uint8_t> Image32(uint32_t changed) {
  // Each value is written low byte first, so 0xFF808080 becomes the bytes 80 80 80 FF; pixel 4 of
  // the 3-wide image is (1, 1).
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 6; ++i) {
    uint32_t value = i == 4 ? changed : 0xFF808080;
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
  }
  return bytes;
}

ImagePixels Pixels(int32_t width, int32_t height, int32_t bitsPerPixel, const uint8_t* pixels, int64_t rowBytes) {
  ImagePixels image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  image.pixels = pixels;
  image.rowBytes = rowBytes;
  return image;
}

// Row bytes 12 are 3 pixels of 4 bytes, with no padding.
ImagePixels Pixels32(const std::vector<uint8_t>& bytes) { return Pixels(3, 2, 32, bytes.data(), 12); }

struct FormatCase {
  const char* name;
  uint32_t changed;
  bool detect;
  int32_t format;
  uint32_t changedStored;  // the changed pixel as stored
};

// Alpha 0 is stored as opaque white in the keyed format; alpha 0x80 keeps its alpha byte in format
// 84; with detection off the alpha is dropped and the format is opaque even for white.
TEST(BitmapImport, FormatFollowsTheTransparencyFound) {
  const FormatCase cases[] = {
      {"all_opaque", 0xFF102030, true, 67, 0x102030},
      {"white_opaque_keys", 0xFFFFFFFF, true, 99, 0xFFFFFF},
      {"alpha_zero_keys_as_white", 0x00102030, true, 99, 0xFFFFFF},
      {"alpha_half_is_partial", 0x80102030, true, 84, 0x80102030},
      {"detection_off", 0x80102030, false, 67, 0x102030},
      {"detection_off_white", 0xFFFFFFFF, false, 67, 0xFFFFFF},
  };
  for (const FormatCase& c : cases) {
    ImportOptionsGuard options(c.detect ? kDetectTransparency : 0);
    auto bytes = Image32(c.changed);
    Bitmap bitmap;
    ASSERT_EQ(bitmap.ImportPixels(Pixels32(bytes)), kBitmapReady) << c.name;
    EXPECT_EQ(bitmap.format, c.format) << c.name;
    EXPECT_EQ(bitmap.width, 3) << c.name;
    EXPECT_EQ(RawPixel(bitmap, 1, 1), c.changedStored) << c.name;
    // Only the colour bytes are compared, since in the alpha format the grey pixel keeps its alpha
    // byte.
    EXPECT_EQ(RawPixel(bitmap, 0, 0) & 0xFFFFFF, 0x808080u) << c.name;
  }
}

// Unlike the other unusable images, a size of zero or less drops the bitmap's existing pixels and
// leaves it reporting kBitmapBadSize.
TEST(BitmapImport, APictureOfNoSizeLeavesTheBitmapWithoutPixels) {
  const std::vector<uint8_t> bytes(24, 0x40);
  for (const auto& [width, height] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{-1, 2}}) {
    Bitmap bitmap;
    ASSERT_EQ(bitmap.Create(4, 4, 67), kBitmapReady);
    EXPECT_EQ(bitmap.ImportPixels(Pixels(width, height, 32, bytes.data(), 12)), kBitmapBadSize);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.Status(), kBitmapBadSize);
  }
}

TEST(BitmapImport, PartialAlphaWinsOverEarlierTransparency) {
  auto bytes = Image32(0x80102030);
  // The white pixel at (0, 0) alone would make the image keyed; the half-alpha pixel later on must
  // still switch it to format 84.
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;  // a white opaque pixel first
  Bitmap bitmap;
  bitmap.ImportPixels(Pixels32(bytes));
  EXPECT_EQ(bitmap.format, 84);
}

// The bytes are read low byte first as 0x7FFF, 0xF800, 0xFFFF and 0x0000, two pixels to a row of 4
// bytes.
TEST(BitmapImport, SixteenBitPixelsExpandAndKeepTheirKey) {
  // 0x7FFF is transparent in 16-bit images; it must stay the key after expansion.
  const uint8_t bytes[] = {0xFF, 0x7F, 0x00, 0xF8, 0xFF, 0xFF, 0x00, 0x00};
  Bitmap bitmap;
  const ImagePixels image = Pixels(2, 2, 16, bytes, 4);
  ASSERT_EQ(bitmap.ImportPixels(image), kBitmapReady);
  EXPECT_EQ(bitmap.format, 99);
  EXPECT_EQ(RawPixel(bitmap, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(RawPixel(bitmap, 1, 0), 0xFF0000u);
  EXPECT_EQ(RawPixel(bitmap, 0, 1), 0xFFFFFFu);
  EXPECT_EQ(RawPixel(bitmap, 1, 1), 0x000000u);
}

struct IndexedCase {
  const char* name;
  int32_t transparentIndex;
  uint8_t flagOfIndex2;  // the palette flag of red: 0 marks the transparent colour
  bool detect;
  int32_t format;
  uint32_t atIndex2;  // pixel of index 2 (red)
  uint32_t atIndex1;  // pixel of index 1 (white)
};

// With 4 row bytes the rows are indices 0, 1, 2 and 2, 1, 0. When red is keyed it becomes 0xFFFFFF
// and white is moved to 0xFEFEFE so it does not read as the key; an index absent from the pixels,
// 7, keys nothing.
TEST(BitmapImport, IndexedPixelsExpandThroughThePalette) {
  const IndexedCase cases[] = {
      {"transparent_index_keys", 2, 255, true, 99, 0xFFFFFF, 0xFEFEFE},
      {"cleared_flag_keys", -1, 0, true, 99, 0xFFFFFF, 0xFEFEFE},
      {"transparent_index_unused", 7, 255, true, 67, 0xFF0000, 0xFFFFFF},
      {"no_transparent_index", -1, 255, true, 67, 0xFF0000, 0xFFFFFF},
      {"detection_off", 2, 0, false, 67, 0xFF0000, 0xFFFFFF},
  };
  std::vector<PaletteEntry> palette(256);
  palette[1] = PaletteEntry{255, 0xFF, 0xFF, 0xFF};
  const uint8_t pixels[] = {0, 1, 2, 0, 2, 1, 0, 0};
  for (const IndexedCase& c : cases) {
    ImportOptionsGuard options(c.detect ? kDetectTransparency : 0);
    // The palette is shared by all cases, so the entry for index 2 is rewritten each time.
    palette[2] = PaletteEntry{c.flagOfIndex2, 0xFF, 0x00, 0x00};
    ImagePixels image = Pixels(3, 2, 8, pixels, 4);
    image.palette = palette.data();
    image.transparentIndex = c.transparentIndex;
    Bitmap bitmap;
    ASSERT_EQ(bitmap.ImportPixels(image), kBitmapReady) << c.name;
    EXPECT_EQ(bitmap.format, c.format) << c.name;
    EXPECT_EQ(RawPixel(bitmap, 0, 0), 0u) << c.name;
    EXPECT_EQ(RawPixel(bitmap, 1, 0), c.atIndex1) << c.name;
    EXPECT_EQ(RawPixel(bitmap, 2, 0), c.atIndex2) << c.name;
    EXPECT_EQ(RawPixel(bitmap, 0, 1), c.atIndex2) << c.name;
  }
}

TEST(BitmapImport, AlphaMaskDecidesFormatAndAlpha) {
  auto bytes = Image32(0xFF102030);
  // Mask bytes are per pixel, 3 to a row: (1, 0) gets 128 and (2, 0) gets 0.
  const uint8_t mask[] = {255, 128, 0, 255, 255, 255};
  ImagePixels image = Pixels32(bytes);
  image.alphaMask = mask;
  image.alphaMaskRowBytes = 3;
  Bitmap bitmap;
  ASSERT_EQ(bitmap.ImportPixels(image), kBitmapReady);
  EXPECT_EQ(bitmap.format, 84);
  EXPECT_EQ(RawPixel(bitmap, 1, 0), 0x80808080u);
  // In the alpha format a mask of 0 keeps the grey colour with alpha 0 rather than turning the
  // pixel into the white key.
  EXPECT_EQ(RawPixel(bitmap, 2, 0), 0x00808080u);

  // A mask of only 255 and 0 gives a keyed picture, whose hole is stored as white.
  const uint8_t holes[] = {255, 0, 255, 255, 255, 255};
  image.alphaMask = holes;
  Bitmap keyed;
  ASSERT_EQ(keyed.ImportPixels(image), kBitmapReady);
  EXPECT_EQ(keyed.format, 99);
  EXPECT_EQ(RawPixel(keyed, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(RawPixel(keyed, 0, 0), 0x808080u);
}

TEST(BitmapImport, UnusableImagesLeaveTheBitmapAsItWas) {
  auto bytes = Image32(0xFF102030);
  // (A picture of no size is not among them: it leaves the bitmap without pixels.)
  std::vector<ImagePixels> bad(5, Pixels32(bytes));
  bad[0].pixels = nullptr;
  bad[1].bitsPerPixel = 12;
  bad[2].rowBytes = 11;
  bad[3].bitsPerPixel = 8;  // no palette
  bad[4].alphaMask = bytes.data();
  bad[4].alphaMaskRowBytes = 2;
  for (size_t i = 0; i < bad.size(); ++i) {
    Bitmap fresh;
    EXPECT_EQ(fresh.ImportPixels(bad[i]), kBitmapBadSize) << i;
    auto existing = FilledBitmap(2, 2, 67, 0x123456);
    // A bitmap that already holds pixels reports kBitmapReady and keeps its old pixels.
    EXPECT_EQ(existing->ImportPixels(bad[i]), kBitmapReady) << i;
    EXPECT_EQ(RawPixel(*existing, 1, 1), 0x123456u) << i;
  }
}

TEST(BitmapImport, ImageTooLargeFailsBeforeReadingAPixel) {
  // The dimensions claim 16 GiB of pixels over a buffer of one row: the import must refuse it without reading.
  std::vector<uint8_t> row(4 * 16);
  // Row bytes 4 << 16 match the width exactly, so only the total size, 65536 × 65536 × 4 bytes,
  // can make the import refuse.
  const ImagePixels image = Pixels(1 << 16, 1 << 16, 32, row.data(), int64_t{4} << 16);
  Bitmap fresh;
  EXPECT_EQ(fresh.ImportPixels(image), kBitmapBadSize);
  EXPECT_EQ(fresh.GetPixels(), nullptr);
}

TEST(Bitmap, PictureNamesTriedInOrder) {
  // The name as given comes first, followed by one name for each of the five extensions; the six
  // are tried in this order.
  EXPECT_EQ(PictureNameCandidates("hero"),
            (std::vector<std::string>{"hero", "hero.png", "hero.gif", "hero.bmp", "hero.jpg", "hero.pct"}));
  EXPECT_EQ(PictureNameCandidates("door.gif"), (std::vector<std::string>{"door.gif", "door.png", "door.gif",
                                                                         "door.bmp", "door.jpg", "door.pct"}));
  // The last three characters are replaced whatever the extension's length, so "jpeg" becomes
  // "jpng".
  EXPECT_EQ(PictureNameCandidates("map.jpeg")[1], "map.jpng");
  EXPECT_EQ(PictureNameCandidates("a.b").size(), 6u);
  EXPECT_EQ(PictureNameCandidates("a.")[1], "png");  // a name shorter than an extension gives way whole
}

}  // namespace
