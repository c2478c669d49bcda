/*
 * Tests DataStream over memory blocks: big-endian reads of numbers and length-prefixed strings, an
 * end-of-data error that sticks until a close, attach or write clears it, growth of written
 * blocks, blocks owned or borrowed, and the stream's path list. AttachBytes and Written move bytes
 * into and out of a stream, so each test only sets up bytes and checks the results. Each ReadCase
 * row runs its reads lambda on fresh bytes, then checks the returned text, the error code and the
 * reported position.
 */
#include "game/shell/data/data_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_names.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Attaches a copy of the bytes to the stream, owned by it.
void AttachBytes(DataStream& stream, const Bytes& bytes) {
  // The handle stays null for empty bytes, so the "empty block" row attaches no memory and gets
  // kDataStreamNoData.
  MemHandle block;
  if (!bytes.empty()) {
    ASSERT_TRUE(block.Allocate(bytes.size()));
    std::memcpy(block.Lock(), bytes.data(), bytes.size());
    block.Unlock();
  }
  // With true the stream takes the block, and the check below shows the caller's handle is emptied
  // by the attach.
  stream.AttachMemory(block, true);
  EXPECT_TRUE(block.IsNull());
}

Bytes Written(DataStream& stream) {
  MemHandle block;
  // The taken block is as long as what was written, not the block's capacity: 15 bytes written
  // into a 16-byte block come back as 15 bytes.
  EXPECT_TRUE(stream.TakeMemory(block));
  Bytes bytes(block.Size());
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), block.Lock(), bytes.size());
    block.Unlock();
  }
  return bytes;
}

// One row: bytes in memory, the reads done on them, and what a caller then sees.
struct ReadCase {
  const char* name;
  Bytes bytes;
  // The reads are joined into one string, so a single comparison covers all of them.
  std::function<std::string(DataStream&)> reads;  // returns a text of what was read
  std::string expected;
  int32_t error;
  // While an error is pending the position reads as 0, as several rows expect.
  uint32_t position;
};

class MemoryReadTest : public ::testing::TestWithParam<ReadCase> {};

// The name records the rule the rows check: once a read fails, later reads return 0 even though
// bytes remain.
TEST_P(MemoryReadTest, ReadsBigEndianWithStickyErrors) {
  const ReadCase& c = GetParam();
  DataStream stream;
  AttachBytes(stream, c.bytes);
  EXPECT_EQ(c.reads(stream), c.expected);
  EXPECT_EQ(stream.GetError(), c.error);
  EXPECT_EQ(stream.GetPosition(), c.position);
}

// The trailing ";" keeps adjacent numbers apart, and a bool prints as 1 or 0.
std::string Num(int64_t v) { return std::to_string(v) + ";"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryReadTest,
    ::testing::Values(
        ReadCase{"numbers", {0x12, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01},
                 [](DataStream& s) {
                   // 0x12 is 18, 0xFFFE is -2 as a signed 16-bit number, and 0x80000001 is
                   // -2147483647 as a signed 32-bit number, ending at position 7.
                   std::string r = Num(s.ReadByte());
                   r += Num(s.ReadInt16());
                   return r + Num(s.ReadInt32());
                 },
                 "18;-2;-2147483647;", 0, 7},
        ReadCase{"int16 on one byte is 0 and sticks", {0x01},
                 [](DataStream& s) {
                   // One byte cannot hold an int16, so the read returns 0 and sets end-of-data,
                   // and the next ReadByte also returns 0 although the byte is still there.
                   std::string r = Num(s.ReadInt16());
                   r += Num(s.ReadByte());
                   return r + Num(s.AtEnd());
                 },
                 "0;0;1;", kDataStreamEndOfData, 0},
        ReadCase{"pstring", {3, 'a', 'b', 'c', 0},
                 [](DataStream& s) {
                   std::string a, b = "x";
                   // The second length byte is 0, so b is emptied from "x".
                   s.ReadPString(a);
                   s.ReadPString(b);
                   return a + "|" + b;
                 },
                 "abc|", 0, 5},
        ReadCase{"pstring that does not fit is empty without an error", {10, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                 [](DataStream& s) {
                   std::string a = "stale";
                   // A length of 10 with only 9 bytes left empties the string and moves the cursor
                   // only past the length byte, to 1, so the next ReadByte returns 1.
                   s.ReadPString(a);
                   std::string r = a + "|" + Num(s.GetPosition());  // the position before the next read
                   return r + Num(s.ReadByte());
                 },
                 "|1;1;", 0, 2},
        ReadCase{"pstring exactly fits, and one at the end sets the error", {2, 'h', 'i'},
                 [](DataStream& s) {
                   std::string a, b = "stale";
                   // "hi" uses all three bytes and AtEnd turns true; the second ReadPString finds
                   // nothing, clears b and sets the error.
                   s.ReadPString(a);
                   std::string r = a + "|" + Num(s.AtEnd());
                   s.ReadPString(b);
                   return r + b + "|";
                 },
                 "hi|1;|", kDataStreamEndOfData, 0},
        ReadCase{"long string", {0, 2, 'o', 'k', 0, 0},
                 [](DataStream& s) {
                   std::string a, b = "stale";
                   // The length here is a 16-bit big-endian value: 0,2 gives "ok", then 0,0 gives
                   // an empty string at position 6.
                   s.ReadLongString(a);
                   s.ReadLongString(b);
                   return a + "|" + b;
                 },
                 "ok|", 0, 6},
        ReadCase{"long string cut short is zero-padded", {0, 5, 'a', 'b'},
                 [](DataStream& s) {
                   std::string a = "stale";
                   // The length says 5 but only 2 bytes follow, so three NULs pad the result and
                   // no error is set.
                   s.ReadLongString(a);
                   return a;
                 },
                 std::string("ab\0\0\0", 5), 0, 4},
        ReadCase{"scrambled pstring", {3, 'b', 'd', 'f'},
                 [](DataStream& s) {
                   std::string a;
                   // Each character comes back lowered by its 1-based position: 'b'-1, 'd'-2,
                   // 'f'-3 give "abc".
                   s.ReadPStringScrambled(a, false);
                   return a;
                 },
                 "abc", 0, 4},
        ReadCase{"short ReadBytes takes what remains without an error", {1, 2},
                 [](DataStream& s) {
                   uint8_t buffer[4] = {9, 9, 9, 9};
                   // Two bytes are copied and the two missing ones are zeroed, not left at 9. The
                   // call still returns 0.
                   int32_t error = s.ReadBytes(buffer, 4);
                   return Num(error) + Num(buffer[0]) + Num(buffer[1]) + Num(buffer[2]) + Num(buffer[3]) +
                          Num(s.AtEnd());
                 },
                 "0;1;2;0;0;1;", 0, 2},
        ReadCase{"seek to the size lands on the last byte", {1, 2, 3, 4},
                 [](DataStream& s) {
                   // While reading, a seek to the size or past it is held on the last byte, index
                   // 3, so AtEnd stays false until that byte is read.
                   s.Seek(4);
                   std::string r = Num(s.GetPosition()) + Num(s.AtEnd());
                   s.Seek(1000);
                   r += Num(s.GetPosition());
                   return r + Num(s.ReadByte());
                 },
                 "3;0;3;4;", 0, 4},
        ReadCase{"skip clamps to the start and to the last byte", {1, 2, 3, 4, 5},
                 [](DataStream& s) {
                   s.Seek(3);
                   // From 3, Skip(-5) stops at 0 and Skip(5) stops at 4. Skip(100) stays at 4, and
                   // Skip(-2) reaches 2, where the byte read is 3.
                   s.Skip(-5);
                   std::string r = Num(s.GetPosition());
                   s.Skip(5);  // reaching the end stops on the last byte
                   r += Num(s.GetPosition());
                   s.Skip(100);
                   r += Num(s.GetPosition());
                   s.Skip(-2);
                   return r + Num(s.ReadByte());
                 },
                 "0;4;4;3;", 0, 3},
        ReadCase{"push and pop position", {7, 8, 9},
                 [](DataStream& s) {
                   s.ReadByte();
                   // The pushed position is 1, so after two reads the first pop returns there and
                   // the next read gives 8.
                   s.PushPosition();
                   s.ReadByte();
                   s.ReadByte();
                   s.PopPosition();
                   s.PopPosition();  // an empty stack changes nothing
                   return Num(s.ReadByte());
                 },
                 "8;", 0, 2},
        ReadCase{"empty block", {},
                 [](DataStream& s) {
                   std::string r = Num(s.ReadByte());
                   return r + Num(s.IsOpen());
                 }, "0;0;", kDataStreamNoData, 0}),
    test_support::RowName());

TEST(DataStreamTest, CloseClearsTheErrorAndReportsIt) {
  DataStream stream;
  AttachBytes(stream, {1});
  // Four bytes are needed and only one is there, so the failed read leaves the stream reported as
  // not open.
  stream.ReadInt32();
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_EQ(stream.GetUserValue(), 0u);
  // Close returns true once, clearing the error; a second Close has nothing to close and returns
  // false.
  EXPECT_TRUE(stream.Close());
  EXPECT_EQ(stream.GetError(), 0);
  EXPECT_FALSE(stream.Close());
  AttachBytes(stream, {5});  // can be used again
  EXPECT_EQ(stream.ReadByte(), 5);
}

TEST(DataStreamTest, WritesBigEndianAndCutsLongStrings) {
  DataStream stream;
  ASSERT_TRUE(stream.CreateMemory(16));
  stream.WriteByte(0xAB);
  stream.WriteInt16(-2);
  stream.WriteInt32(0x01020304);
  // The bytes written are 3 for the length, then 'a'+1, 'b'+2, 'c'+3 as b, d, f. The long string's
  // 0,2 length is followed by 'x'-1 and 'y'-2.
  stream.WritePString("abc", true);
  stream.WriteLongString("xy", false);
  EXPECT_EQ(stream.GetError(), 0);
  EXPECT_EQ(Written(stream), (Bytes{0xAB, 0xFF, 0xFE, 1, 2, 3, 4, 3, 'b', 'd', 'f', 0, 2, 'x' - 1, 'y' - 2}));

  ASSERT_TRUE(stream.CreateMemory(16));
  // The 300 characters are cut to 255 so the length fits its one byte: 256 bytes in all.
  stream.WritePStringPlain(std::string(300, 'p'));
  Bytes p = Written(stream);
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[0], 255);

  ASSERT_TRUE(stream.CreateMemory(16));
  // The 70000 characters are cut to 65535, the largest 16-bit length, written as FF FF.
  stream.WriteLongString(std::string(70000, 'L'), false);
  Bytes l = Written(stream);
  ASSERT_EQ(l.size(), 2u + 65535u);
  EXPECT_EQ(l[0], 0xFF);
  EXPECT_EQ(l[1], 0xFF);
}

TEST(DataStreamTest, GrowthStepsAndWrittenSize) {
  DataStream stream;
  ASSERT_TRUE(stream.CreateMemory(512));
  std::vector<uint8_t> big(3000, 0x33);
  stream.WriteBytes(big.data(), 512);  // fills the block exactly
  EXPECT_EQ(stream.MemoryHandle().Size(), 512u);
  // The 3000 bytes that do not fit grow the block by 3072, three steps of 1024. The next single
  // byte uses spare room, and the size is 512+3000+1 = 3513.
  stream.WriteBytes(big.data(), 3000);
  EXPECT_EQ(stream.MemoryHandle().Size(), 512u + 3072u);
  stream.WriteByte(1);
  EXPECT_EQ(stream.MemoryHandle().Size(), 512u + 3072u);
  EXPECT_EQ(stream.GetSize(), 3513u);  // the bytes written, not the capacity

  // A small write past a full block grows it by 1024.
  DataStream small;
  ASSERT_TRUE(small.CreateMemory(4));
  // The int32 fills the 4-byte block exactly; the extra byte adds one 1024 step, giving 1028.
  small.WriteInt32(1);
  small.WriteByte(2);
  EXPECT_EQ(small.MemoryHandle().Size(), 1028u);
  EXPECT_EQ(small.GetSize(), 5u);

  // Writing over earlier bytes keeps the size; reading back stops at it.
  small.Seek(0);
  small.WriteByte(9);
  EXPECT_EQ(small.GetSize(), 5u);
  small.Seek(0);
  EXPECT_EQ(small.ReadByte(), 9);
  // After byte 0 became 9, bytes 1–4 are 0,0,1,2, so the int32 reads 0x102 and the stream is then
  // at its end.
  EXPECT_EQ(small.ReadInt32(), 0x00000102);
  EXPECT_TRUE(small.AtEnd());
  EXPECT_EQ(small.ReadByte(), 0);
  EXPECT_EQ(small.GetError(), kDataStreamEndOfData);
  small.WriteByte(3);  // a write does not look at the error, and clears it
  EXPECT_EQ(small.GetError(), 0);
}

// Going back to fill in a field and then on to the end of what was written carries on after it, also in a block
// written full: a move to the end of a block being written does not stop on its last byte, which the next write
// would overwrite.
TEST(DataStreamTest, AWriterGoesBackAndCarriesOnAfterWhatItWrote) {
  DataStream stream;
  ASSERT_TRUE(stream.CreateMemory(4));
  stream.WriteInt32(0);
  // The int16 7 overwrites bytes 0–1 as 0,7. Seek(4) then lands on 4, past the written bytes, so 9
  // is appended.
  stream.Seek(0);
  stream.WriteInt16(7);
  stream.Seek(4);
  EXPECT_EQ(stream.GetPosition(), 4u);
  stream.WriteByte(9);
  // Back to 0 and forward 5 reaches 5, the end, so 8 goes after 9, giving 0,7,0,0,9,8.
  stream.Skip(-5);
  stream.Skip(5);
  stream.WriteByte(8);
  EXPECT_EQ(Written(stream), (Bytes{0, 7, 0, 0, 9, 8}));
}

TEST(DataStreamTest, WithoutABlockWritesAndReadsFail) {
  DataStream stream;
  // With no block attached, writes fail as they are, without creating one.
  EXPECT_EQ(stream.WriteByte(1), kDataStreamNoData);
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_TRUE(stream.AtEnd());
  MemHandle out;
  EXPECT_FALSE(stream.TakeMemory(out));
}

TEST(DataStreamTest, BorrowedBlockStaysWithItsOwnerAndNeverGrows) {
  MemHandle block;
  ASSERT_TRUE(block.Allocate(8));
  std::memset(block.Lock(), 0x44, 8);
  block.Unlock();
  HGLOBAL handle = block.Get();
  {
    DataStream stream;
    // With false the handle stays the caller's, and the size given limits reads to 3 of the 8
    // bytes.
    stream.AttachMemory(block, false, 3);  // only the first three bytes belong to the reader
    EXPECT_EQ(block.Get(), handle);
    EXPECT_EQ(stream.GetSize(), 3u);
    uint8_t buffer[8];
    EXPECT_EQ(stream.ReadBytes(buffer, 3), 0);
    EXPECT_EQ(stream.ReadByte(), 0);
    EXPECT_EQ(stream.GetError(), kDataStreamEndOfData);
    // The end-of-data error from the read above is still pending, so the position reads 0 after
    // the seek.
    stream.Seek(8);
    EXPECT_EQ(stream.GetPosition(), 0u);  // error pending
    stream.Close();
    stream.AttachMemory(block, false);
    std::vector<uint8_t> big(100, 1);
    // A borrowed block is never grown, so a write larger than it fails and its size stays 8.
    EXPECT_EQ(stream.WriteBytes(big.data(), 100), kDataStreamEndOfData);
  }
  EXPECT_EQ(block.Get(), handle);
  EXPECT_EQ(block.Size(), 8u);
}

// Attaching sets the cursor to the block's start, the size to the block's size, the flags to 23 and the error to
// 0; the stream's own block attached again keeps its bytes and stays the stream's.
TEST(DataStreamTest, OwnBlockAttachedAgainIsReadFromItsStart) {
  DataStream stream;
  AttachBytes(stream, Bytes{1, 2, 3, 4});
  EXPECT_EQ(stream.ReadInt32(), 0x01020304);
  EXPECT_EQ(stream.ReadByte(), 0);
  EXPECT_EQ(stream.GetError(), kDataStreamEndOfData);
  for (bool take : {true, false}) {
    SCOPED_TRACE(take);
    // Attaching resets the error, the flags (0x17) and the position, as the checks below show, so
    // the same four bytes can be read again.
    stream.AttachMemory(stream.MemoryHandle(), take);
    EXPECT_EQ(stream.GetError(), 0);
    EXPECT_EQ(stream.GetOpenFlags(), 0x17u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.GetSize(), 4u);
    EXPECT_EQ(stream.ReadInt32(), 0x01020304);
    EXPECT_FALSE(stream.MemoryHandle().IsNull());
  }
}

TEST(DataStreamTest, PathListKeepsTheCurrentFile) {
  DataStream stream("Players\\Races\\Elf");
  // Backslashes become forward slashes; at 684 a drive "C:" becomes a leading "/C".
  EXPECT_EQ(stream.GetPath(), "Players/Races/Elf");
  EXPECT_EQ(stream.GetCurrentPath(), "Players/Races/Elf");
  stream.PushPath("Maps/Town.cma");
  // A pushed path becomes the current one until it is popped, while GetPath keeps the first one.
  EXPECT_EQ(stream.GetCurrentPath(), "Maps/Town.cma");
  stream.PopPath();
  EXPECT_EQ(stream.GetCurrentPath(), "Players/Races/Elf");
  stream.SetPath("C:\\Save\\a.ksv");
  EXPECT_TRUE(stream.HasDrive());
  EXPECT_EQ(stream.GetPath(), "/C/Save/a.ksv");
  DataStream empty;
  EXPECT_EQ(empty.GetCurrentPath(), "");
}

}  // namespace
