// Graphics worlds: the shared palettes, surfaces and their DIB descriptions, the drawing bracket, the row writers,
// and moving, resizing and expanding worlds.
#include "platform/graphics/graphics_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/graphics/copy_bits.h"
#include "platform/graphics/dib_record.h"
#include "platform/graphics/graphics_port.h"
#include "world_fixture.h"

namespace {

// Compares all four fields of a palette entry, so one expectation checks the flag byte together
// with the red, green and blue components.
bool SameColour(const ColorRecord& c, uint8_t flag, uint8_t r, uint8_t g, uint8_t b) {
  return c.flag == flag && c.red == r && c.green == g && c.blue == b;
}

// Startup is called twice before a single shutdown, and both calls must succeed. Only a few fixed
// entries of the standard palette and one entry of the grey palette are pinned here.
TEST(GraphicsStartupTest, PalettesHoldTheirSpotValues) {
  EXPECT_EQ(PlatformGraphicsStartup(), kPlatformNoError);
  EXPECT_EQ(PlatformGraphicsStartup(), kPlatformNoError);  // a second start returns at once
  const ColorRecord* e = StandardPalette.entries;
  EXPECT_EQ(StandardPalette.count, 256);
  EXPECT_TRUE(SameColour(e[0], 0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(SameColour(e[214], 0xFF, 0x00, 0x00, 0x33));
  EXPECT_TRUE(SameColour(e[215], 0xFF, 0xEE, 0x00, 0x00));
  EXPECT_TRUE(SameColour(e[216], 0xFF, 0xEE, 0x00, 0x00));
  EXPECT_TRUE(SameColour(e[225], 0xFF, 0x00, 0xEE, 0x00));
  EXPECT_TRUE(SameColour(e[244], 0xFF, 0x00, 0x00, 0x11));
  EXPECT_TRUE(SameColour(e[254], 0xFF, 0x11, 0x11, 0x11));
  EXPECT_TRUE(SameColour(e[255], 0xFF, 0x00, 0x00, 0x00));
  // Entries 0 through 214 must each differ from opaque black, so that black appears among the
  // checked entries only at index 255.
  for (int i = 0; i < 215; ++i) EXPECT_FALSE(SameColour(e[i], 0xFF, 0, 0, 0)) << i;
  EXPECT_TRUE(SameColour(GreyPalette.entries[0x9A], 0xFF, 0x9A, 0x9A, 0x9A));
  EXPECT_EQ(PlatformGraphicsShutdown(), kPlatformNoError);
}

TEST(GraphicsWorldTest, CreateChoosesShapeByOutParameters) {
  GraphicsPort* port = nullptr;
  PrintDeviceRecord* device = nullptr;
  // A non-null value that is never dereferenced, so the check below can tell whether Create wrote
  // through this out-parameter.
  PixelMap* map = reinterpret_cast<PixelMap*>(1);
  // With a device out-parameter the world is built for printing: the map pointer is ignored and
  // the world has no pixel map.
  PlatformWorld* printWorld = PlatformWorld::Create(&port, &device, &map);
  ASSERT_NE(printWorld, nullptr);
  EXPECT_EQ(map, reinterpret_cast<PixelMap*>(1));  // ignored and left untouched
  EXPECT_EQ(PlatformWorld::GetPixelMap(printWorld), nullptr);
  EXPECT_EQ(PlatformWorld::GetPort(printWorld), port);
  // Each object made for a world points back to it through its own ownerLinks slot: index 0 on the
  // port, 1 on the pixel map and 2 on the device.
  EXPECT_EQ(port->ownerLinks[0], printWorld);
  EXPECT_EQ(device->ownerLinks[2], printWorld);
  EXPECT_EQ(PlatformWorld::Dispose(printWorld), kPlatformNoError);

  // With a null device and a map out-parameter, Create gives the world both a port and a pixel
  // map, and the world owns each of them.
  PlatformWorld* both = PlatformWorld::Create(&port, nullptr, &map);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(map->ownerLinks[1], both);
  EXPECT_EQ(both->portOwner, both);
  EXPECT_EQ(both->pixelMapOwner, both);
  PlatformWorld::Dispose(both);
}

// One expected layout per pixel-format code: the bytes each pixel takes, the DIB compression, and
// for BI_BITFIELDS the red, green and blue masks in that order.
struct SurfaceCase {
  PixelFormatCode format;
  uint32_t bytesPerPixel;
  DWORD compression;
  uint32_t masks[3];
};

TEST(SurfaceTest, DibHeadersDescribeTheStoredLayout) {
  const SurfaceCase cases[] = {
      {8, 1, BI_RGB, {}},
      {15, 2, BI_RGB, {}},
      {0x1555, 2, BI_RGB, {}},                          // read by GDI as plain 5-5-5
      {16, 2, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},  // 5-6-5 needs its masks
      {0x565, 2, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
      {0x4444, 2, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}},
      {24, 3, BI_RGB, {}},
      {32, 4, BI_RGB, {}},
      {0x8888, 4, BI_RGB, {}},
      {0x80008888, 4, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}},
  };
  for (const SurfaceCase& c : cases) {
    // Bounds of left 5, top 7, right 8, bottom 12 give 3 pixels by 5 rows. The nonzero origin
    // shows that only the size reaches the header.
    WorldPtr world = MakeSurface(Rect{5, 7, 8, 12}, c.format);
    const PixelMap* map = PlatformWorld::GetPixelMap(world.get());
    EXPECT_EQ(map->bytesPerPixel, c.bytesPerPixel);
    EXPECT_EQ(map->formatCode, c.format);
    // Rows are padded to whole 32-bit words. For example, 3 pixels at 3 bytes each is 72 bits, so
    // (72 + 31) / 32 = 3 words, or 12 bytes. At 1 byte per pixel it is 24 bits, so 1 word, or 4
    // bytes.
    EXPECT_EQ(map->rowBytes, (3 * 8 * static_cast<int32_t>(c.bytesPerPixel) + 31) / 32 * 4);
    const BITMAPINFOHEADER& h = map->info.bmiHeader;
    EXPECT_EQ(h.biWidth, 3);
    // A negative DIB height marks a top-down bitmap, so row 0 of the bounds is the first row in
    // memory.
    EXPECT_EQ(h.biHeight, -5) << "rows run top-down";
    EXPECT_EQ(h.biBitCount, 8 * c.bytesPerPixel);
    EXPECT_EQ(h.biCompression, c.compression) << std::hex << c.format;
    if (c.compression == BI_BITFIELDS) {
      uint32_t masks[3];
      // With BI_BITFIELDS, the three channel masks sit right after the header, in the space of
      // bmiColors.
      std::memcpy(masks, map->info.bmiColors, sizeof masks);
      EXPECT_EQ(masks[0], c.masks[0]);
      EXPECT_EQ(masks[1], c.masks[1]);
      EXPECT_EQ(masks[2], c.masks[2]);
      // The header reads back as a layout with the same channels.
      PixelChannels back, made;
      PlatformPixelFormat(FormatFromDibHeader(&map->info), &back);
      PlatformPixelFormat(c.format, &made);
      // Only the three bytes of shifts from index 1 onward are compared; the entry at index 0 is
      // left out.
      EXPECT_EQ(std::memcmp(back.shifts + 1, made.shifts + 1, 3), 0) << std::hex << c.format;
    }
  }
}

TEST(SurfaceTest, RefusesBadSizesAndFormats) {
  // Rects are left, top, right, bottom. The cases are a negative height, a width of 40000, a
  // height of 32001, and a 16384-by-16384 square. Each must give a null world.
  const Rect bad[] = {{0, 0, 5, -1}, {0, 0, 40000, 1}, {0, 0, 1, 32001}, {0, 0, 16384, 16384}};
  for (const Rect& r : bad) {
    EXPECT_EQ(PlatformWorld::CreateSurface(&r, 32, nullptr), nullptr) << r.right << "x" << r.bottom;
  }
  const Rect fine{0, 0, 4, 4};
  // Format code 17 is refused even though the bounds are fine. Null bounds are refused as well.
  EXPECT_EQ(PlatformWorld::CreateSurface(&fine, 17, nullptr), nullptr);
  EXPECT_EQ(PlatformWorld::CreateSurface(nullptr, 32, nullptr), nullptr);
}

TEST(SurfaceTest, EmptyBoundsGiveAnEmptySurface) {
  // Rows of ((0 x bits + 31) / 32) x 4 = 0 bytes: a world holding no pixels, which copies and locks take.
  for (const Rect& r : {Rect{0, 0, 0, 5}, Rect{3, 4, 9, 4}}) {
    WorldPtr world(PlatformWorld::CreateSurface(&r, 32, nullptr));
    ASSERT_NE(world, nullptr) << r.right << "x" << r.bottom;
    Rect b;
    EXPECT_TRUE(Rect::Equal(PlatformWorld::GetBounds(world.get(), &b), &r));
    // Six 32-bit pixels are 192 bits, and (192 + 31) / 32 = 6 words, which is 24 bytes. A
    // zero-height surface still keeps that row stride, while zero width gives 0.
    EXPECT_EQ(world->pixelMap->rowBytes, r.Width() == 0 ? 0 : 24);
    WorldPtr source = MakeSurface(2, 2, 32);
    // The empty world is copied into and then copied from; both directions must succeed.
    EXPECT_EQ(PlatformCopyBits(world.get(), nullptr, 0, source.get(), nullptr, nullptr, nullptr), kPlatformNoError);
    EXPECT_EQ(PlatformCopyBits(source.get(), nullptr, 0, world.get(), nullptr, nullptr, nullptr), kPlatformNoError);
  }
}

TEST(SurfaceTest, FormatKeysAndPalettes) {
  Palette palette{};
  palette.count = 2;
  palette.entries[1] = {255, 255, 255, 255};
  WorldPtr a = MakeSurface(2, 2, 8, &palette);
  WorldPtr b = MakeSurface(2, 2, 8, &palette);
  WorldPtr mask = MakeMask(2, 2);
  const Palette greyCopy = GreyPalette;  // equal to the shared grey palette, but not it
  WorldPtr grey = MakeSurface(2, 2, 8, &greyCopy);
  WorldPtr c32 = MakeSurface(2, 2, 32);
  WorldPtr d32 = MakeSurface(3, 3, 32);
  WorldPtr noPalette = MakeSurface(2, 2, 8);
  // Both surfaces share one palette object, yet their keys differ. So an indexed surface's key is
  // not derived from its palette's contents alone, while the two 32-bit surfaces of different
  // sizes share a key.
  EXPECT_NE(a->pixelMap->formatKey, b->pixelMap->formatKey);
  EXPECT_EQ(mask->pixelMap->formatKey, kMaskFormatKey);
  EXPECT_NE(grey->pixelMap->formatKey, kMaskFormatKey);
  EXPECT_NE(grey->pixelMap->formatKey, a->pixelMap->formatKey);
  // A DIB whose colour entries equal the grey palette is wrapped as a mask.
  WrappedDibWorld storage;
  EXPECT_EQ(PlatformWorld::WrapDib(grey->pixelMap->dib, &storage)->pixelMap->formatKey, kMaskFormatKey);
  EXPECT_NE(PlatformWorld::WrapDib(a->pixelMap->dib, &storage)->pixelMap->formatKey, kMaskFormatKey);
  EXPECT_EQ(c32->pixelMap->formatKey, d32->pixelMap->formatKey);
  EXPECT_EQ(c32->pixelMap->palette.count, 0);
  EXPECT_EQ(a->pixelMap->palette.count, 2);
  // An 8-bit surface made without a palette takes the standard palette's entries.
  EXPECT_TRUE(PalettesEqual(&noPalette->pixelMap->palette, &StandardPalette));
  PlatformError error;
  EXPECT_EQ(PlatformWorld::GetMaskPixelMap(mask.get(), &error), mask->pixelMap);
  EXPECT_EQ(error, kPlatformNoError);
  // For a world that is not a mask, the error is set to kPlatformErrBadData. A null world yields
  // null with no error.
  PlatformWorld::GetMaskPixelMap(a.get(), &error);
  EXPECT_EQ(error, kPlatformErrBadData);
  EXPECT_EQ(PlatformWorld::GetMaskPixelMap(nullptr, &error), nullptr);
  EXPECT_EQ(error, kPlatformNoError);
}

TEST(SurfaceTest, DrawingBracketsNestAndFillBlitParams) {
  WorldPtr deep = MakeSurface(2, 2, 32);
  WorldPtr indexed = MakeSurface(2, 2, 8);
  BlitParams p;
  // For a 32-bit world the palette, inverse table and port fields are all null, and the base
  // address is the DIB's own bits.
  ASSERT_EQ(PlatformWorld::BeginDrawing(deep.get(), nullptr, &p, nullptr), kPlatformNoError);
  EXPECT_EQ(p.palette, nullptr);
  EXPECT_EQ(p.inverseTable, nullptr);
  EXPECT_EQ(p.portDc, nullptr);
  EXPECT_EQ(p.portWorld, nullptr);
  EXPECT_EQ(p.baseAddress, deep->pixelMap->dib->bits);
  ASSERT_EQ(PlatformWorld::BeginDrawing(deep.get(), nullptr, nullptr, nullptr), kPlatformNoError);
  // Each BeginDrawing adds one lock and each EndDrawing removes one. Once the count is back at 0,
  // GetBlitParams returns false.
  EXPECT_EQ(deep->pixelMap->lockCount, 2);
  PlatformWorld::EndDrawing(deep.get(), nullptr);
  PlatformWorld::EndDrawing(deep.get(), nullptr);
  EXPECT_EQ(deep->pixelMap->lockCount, 0);
  EXPECT_FALSE(PlatformWorld::GetBlitParams(deep.get(), nullptr, &p));
  PlatformWorld::EndDrawing(deep.get(), nullptr);  // unbalanced: ignored
  EXPECT_EQ(deep->pixelMap->lockCount, 0);

  WorldPtr mask = MakeMask(2, 2);
  // With a mask, the params also carry the mask's bits and its own row stride, and EndDrawing with
  // the same mask releases the mask's lock too.
  ASSERT_EQ(PlatformWorld::BeginDrawing(indexed.get(), mask.get(), &p, nullptr), kPlatformNoError);
  EXPECT_EQ(p.palette, &indexed->pixelMap->palette);
  EXPECT_EQ(p.inverseTable, indexed->pixelMap->inverseTable);
  EXPECT_EQ(p.maskBaseAddress, mask->pixelMap->dib->bits);
  EXPECT_EQ(p.maskRowBytes, 4u);
  PlatformWorld::EndDrawing(indexed.get(), mask.get());
  EXPECT_EQ(mask->pixelMap->lockCount, 0);
}

TEST(SurfaceTest, PaletteChangeRebuildsInverseTableAtFirstLock) {
  WorldPtr world = MakeSurface(1, 1, 8);
  PixelMap* map = world->pixelMap;
  map->palette.count = 1;
  map->palette.entries[0] = {255, 1, 2, 3};
  // This flag makes the next lock rebuild the inverse table; the flag is cleared once the table is
  // redone.
  map->flags |= kPixelMapPaletteChanged;
  ASSERT_EQ(PlatformWorld::BeginDrawing(world.get(), nullptr, nullptr, nullptr), kPlatformNoError);
  PlatformWorld::EndDrawing(world.get(), nullptr);
  EXPECT_EQ(map->flags & kPixelMapPaletteChanged, 0u);
  EXPECT_EQ(map->inverseTable[0xFFF], 0);  // every colour now maps to the only entry
}

// A memory world whose DIB header no longer matches it is rebuilt at its first lock as a surface of the header's
// size, the header's bit count taken as the pixel-format code: a 5-5-5 world described as 16 bits becomes 5-6-5.
TEST(SurfaceTest, FirstLockRebuildsAMemoryWorldFromItsDibsSizeAndBitCount) {
  WorldPtr world = MakeSurface(4, 3, 0x555);
  // Only the header's width changes. The height stays 3, so the rebuilt bounds are 2 by 3.
  world->pixelMap->dib->info.bmiHeader.biWidth = 2;
  uint8_t rebuilt = 0;
  // The fourth argument receives 1 when this lock rebuilt the world.
  ASSERT_EQ(PlatformWorld::BeginDrawing(world.get(), nullptr, nullptr, &rebuilt), kPlatformNoError);
  PlatformWorld::EndDrawing(world.get(), nullptr);
  EXPECT_EQ(rebuilt, 1);
  const PixelMap* map = world->pixelMap;
  const Rect twoByThree{0, 0, 2, 3};
  EXPECT_TRUE(Rect::Equal(&map->bounds, &twoByThree));
  EXPECT_EQ(map->bytesPerPixel, 2u);
  EXPECT_EQ(map->channels.bits[kChannelGreen], 6);
  EXPECT_EQ(map->channels.shifts[kChannelRed], 11);
  // The rebuild leaves no lock behind once the single EndDrawing has run.
  EXPECT_EQ(map->lockCount, 0);
}

TEST(PixelRowsTest, RowsRunTopDownAndAreChecked) {
  Palette palette{};
  palette.count = 3;
  palette.entries[0] = {0, 0, 0, 0};  // transparent
  palette.entries[1] = {255, 1, 1, 1};
  palette.entries[2] = {255, 2, 2, 2};
  // The bounds are 3 wide and 2 high at origin 10,10; row numbers passed to PutRow count from the
  // bounds' top, so only 0 and 1 are accepted.
  WorldPtr world = MakeSurface(Rect{10, 10, 13, 12}, 8, &palette);
  WorldPtr mask = MakeSurface(Rect{10, 10, 13, 12}, 8, &GreyPalette);
  const uint8_t row0[3] = {1, 0, 2}, row1[3] = {2, 2, 1};
  EXPECT_EQ(PlatformWorld::PutRow(world.get(), mask.get(), 0, row0), kPlatformNoError);
  EXPECT_EQ(PlatformWorld::PutRow(world.get(), mask.get(), 1, row1), kPlatformNoError);
  EXPECT_EQ(PlatformWorld::PutRow(world.get(), nullptr, 2, row0), kPlatformErrBadData);
  EXPECT_EQ(PlatformWorld::PutRow(world.get(), nullptr, -1, row0), kPlatformErrBadData);
  WorldPtr narrowMask = MakeMask(2, 2);
  // A 2-pixel-wide mask cannot take a 3-pixel row, so the write is refused.
  EXPECT_EQ(PlatformWorld::PutRow(world.get(), narrowMask.get(), 0, row0), kPlatformErrBadData);
  // Row 0 of the bounds is the first row in memory, each row padded to 4 bytes.
  const uint8_t* bits = world->pixelMap->dib->bits;
  // Each row is 3 index bytes plus 1 padding byte.
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 8), (std::vector<uint8_t>{1, 0, 2, 0, 2, 2, 1, 0}));
  // The mask takes 255 where the palette entry's flag is 255, and 0 for the transparent entry 0.
  // So row {1, 0, 2} gives {255, 0, 255} and row {2, 2, 1} gives all 255.
  EXPECT_EQ(AllStored(mask.get()), (std::vector<uint32_t>{255, 0, 255, 255, 255, 255}));
  // PutRow locks and unlocks on its own, leaving no lock held.
  EXPECT_EQ(world->pixelMap->lockCount, 0);
}

TEST(PixelRowsTest, ArgbRowsKeepTopBitsAndSendAlphaToTheMask) {
  // Each pixel is alpha, red, green, blue: the first is 0x40, 0x8C, 0xFF, 0x13 and the second is
  // 0xFF, 0x01, 0x02, 0x03.
  const uint8_t argb[8] = {0x40, 0x8C, 0xFF, 0x13, 0xFF, 0x01, 0x02, 0x03};
  WorldPtr narrow = MakeSurface(2, 1, 16);
  WorldPtr mask = MakeMask(2, 1);
  ASSERT_EQ(PlatformWorld::PutArgbRow(narrow.get(), mask.get(), 0, argb), kPlatformNoError);
  // Only the top 5, 6 and 5 bits are kept: (0x8C >> 3) << 11 = 34816, (0xFF >> 2) << 5 = 2016 and
  // 0x13 >> 3 = 2, which sum to 0x8FE2.
  EXPECT_EQ(GetStored(narrow.get(), 0, 0), (0x8Cu >> 3) << 11 | (0xFFu >> 2) << 5 | (0x13u >> 3));
  EXPECT_EQ(AllStored(mask.get()), (std::vector<uint32_t>{0x40, 0xFF}));
  // A 3-byte world receives the three low bytes; an alpha world gets full alpha whatever the pixel's alpha.
  WorldPtr rgb = MakeSurface(2, 1, 24);
  ASSERT_EQ(PlatformWorld::PutArgbRow(rgb.get(), nullptr, 0, argb), kPlatformNoError);
  EXPECT_EQ(AllStored(rgb.get()), (std::vector<uint32_t>{0x8CFF13, 0x010203}));
  WorldPtr argbWorld = MakeSurface(2, 1, 0x8888);
  ASSERT_EQ(PlatformWorld::PutArgbRow(argbWorld.get(), nullptr, 0, argb), kPlatformNoError);
  EXPECT_EQ(AllStored(argbWorld.get()), (std::vector<uint32_t>{0xFF8CFF13, 0xFF010203}));
  // The world has a single row, so row 1 is refused.
  EXPECT_EQ(PlatformWorld::PutArgbRow(argbWorld.get(), nullptr, 1, argb), kPlatformErrBadData);
}

}  // namespace
