// "CHNK" containers: validity of stored headers, creation, adding and removing records across index growth,
// names, hostile entries, record streams, and containers nested two levels deep on disk.
#include "platform/core/chunk_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file_manager.h"
#include "tests/support/chunk_bytes.h"
#include "tests/support/file_system_fixture.h"

namespace {

// A container in a memory stream.
class MemoryContainer : public ::testing::Test {
 protected:
  // An empty string gets a handle from New(0) instead, so Create starts from a stream with no
  // content. Because ASSERT only returns from this helper, a failed open leaves stream_ null and
  // TearDown skips the close.
  void Open(const std::string& bytes) {
    handle_ = PlatformHandle::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (bytes.empty()) handle_ = PlatformHandle::New(0);
    ASSERT_NE(handle_, nullptr);
    ASSERT_EQ(MemoryStream::Open(handle_, &stream_), kPlatformNoError);
  }
  // The stream is closed before its handle is disposed, since it was opened over that handle.
  // Looping tests call this by hand and then null both fields, so the fixture's own TearDown does
  // not close or dispose them a second time.
  void TearDown() override {
    if (stream_ != nullptr) {
      EXPECT_EQ(PlatformStream::Close(stream_), kPlatformNoError);
    }
    if (handle_ != nullptr) PlatformHandle::Dispose(handle_);
  }
  std::string Bytes() const { return std::string(static_cast<char*>(handle_->data), handle_->size); }
  // Reads a big-endian word at a byte offset of the stored header. These tests read offset 8 as
  // the index start and offset 16 as the entry count.
  uint32_t HeaderField(int offset) const {
    return ReadBigEndian32(static_cast<const uint8_t*>(handle_->data) + offset);
  }
  // The info is zeroed first, so copying at most sizeof(name) - 1 bytes always leaves a
  // terminator. Every record is added as a readable, writable TEXT item.
  PlatformError Add(const std::string& name, uint8_t folder = 0) {
    PlatformFileInfo info = {};
    std::strncpy(info.name, name.c_str(), sizeof(info.name) - 1);
    info.readable = 1;
    info.writable = 1;
    info.isFolder = folder;
    info.type = FourCharCode("TEXT");
    return ChunkFile::AddRecord(stream_, &info);
  }
  // Writes `data` as the whole content of a record.
  void Fill(const std::string& name, const std::string& data) {
    PlatformStream* record = nullptr;
    // A reference on the container is taken before each open. Content gives it back when the open
    // fails, so a failed open must not leave it counted.
    PlatformStream::AddRef(stream_, 1);
    // The true third argument asks for a writable record stream. Content opens with false to read.
    ASSERT_EQ(ChunkFile::OpenRecordStream(stream_, name.c_str(), true, false, &record), kPlatformNoError);
    PlatformStream::Link(record);
    // The record starts empty when first filled, so writing the whole string from position 0 makes
    // it the record's entire content.
    EXPECT_EQ(PlatformStream::Write(record, static_cast<uint32_t>(data.size()), data.data()), kPlatformNoError);
    EXPECT_EQ(PlatformStream::Close(record), kPlatformNoError);
  }
  std::string Content(const std::string& name) {
    PlatformStream* record = nullptr;
    PlatformStream::AddRef(stream_, 1);
    // On failure, the error code is returned as "<error N>" text, so tests can compare refusals
    // and contents with one string check.
    PlatformError error = ChunkFile::OpenRecordStream(stream_, name.c_str(), false, false, &record);
    if (error != kPlatformNoError) {
      PlatformStream::AddRef(stream_, -1);
      return "<error " + std::to_string(error) + ">";
    }
    PlatformStream::Link(record);
    // The buffer is sized to the record's length, so a single Read takes the whole record.
    std::string data(record->size, '\0');
    EXPECT_EQ(PlatformStream::Read(record, record->size, data.data()), kPlatformNoError);
    PlatformStream::Close(record);
    return data;
  }

  // Owns the container's bytes. A null value means TearDown has nothing to dispose.
  PlatformHandle* handle_ = nullptr;
  // The container stream opened over handle_. Record streams are opened through it.
  PlatformStream* stream_ = nullptr;
};

TEST(ChunkValidity, StoredHeadersAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  // Ten 80-byte entries: 20 + 800 = 820 bytes make a file that exactly holds a ten-entry index.
  const std::string index10(800, '\0');
  // Worked sizes: "ten_entries" needs 20 + 10 × 80 = 820 bytes and has them, while
  // "count_beyond_the_file" needs 20 + 11 × 80 = 900 against 820. A 40-byte entry size is refused
  // even though 2 × 40 fits. An oversized entry size is refused even with zero entries. In the
  // last case, 0x100 × 0x01000000 is exactly 2^32, which is 0 in 32 bits.
  const Case cases[] = {
      {"zero_entry_container", ChunkHeaderBytes(20, 20, 80, 0), true},
      {"ten_entries", ChunkHeaderBytes(20, 20, 80, 10) + index10, true},
      {"longer_header", ChunkHeaderBytes(24, 24, 80, 0) + "abcd", true},
      {"nineteen_bytes", ChunkHeaderBytes(20, 20, 80, 0).substr(0, 19), false},
      {"wrong_magic", "CHNX" + ChunkHeaderBytes(20, 20, 80, 0).substr(4), false},
      {"header_size_19", ChunkHeaderBytes(19, 20, 80, 0), false},
      {"count_beyond_the_file", ChunkHeaderBytes(20, 20, 80, 11) + index10, false},
      {"entries_shorter_than_80", ChunkHeaderBytes(20, 20, 40, 2) + std::string(80, '\0'), false},
      {"entries_longer_than_64k", ChunkHeaderBytes(20, 20, 0x08000000, 0), false},
      {"index_inside_the_header", ChunkHeaderBytes(20, 4, 80, 0), false},
      {"index_past_the_end", ChunkHeaderBytes(20, 21, 80, 0), false},
      {"sum_that_wraps_32_bits", ChunkHeaderBytes(20, 0xFFFFFFF0u, 0x100, 0x01000000), false},
      {"header_longer_than_file", ChunkHeaderBytes(64, 64, 80, 0), false},
  };
  for (const Case& c : cases) {
    PlatformHandle* handle = PlatformHandle::FromBytes(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_EQ(IsChunkData(handle), c.valid) << c.what;
    PlatformStream* stream = nullptr;
    ASSERT_EQ(MemoryStream::Open(handle, &stream), kPlatformNoError);
    // Valid and invalid data are judged alike by IsChunkData and ReadIndex. In either case the
    // stream position must still be 0 afterwards.
    EXPECT_EQ(ChunkFile::ReadIndex(stream), c.valid ? kPlatformNoError : kPlatformErrBadContainer) << c.what;
    EXPECT_EQ(stream->position, 0u);
    PlatformStream::Close(stream);
    PlatformHandle::Dispose(handle);
  }
}

TEST_F(MemoryContainer, CreateWritesTheDefaultTenEntries) {
  // Requests of 0, 1001 and 10 entries all give the 820-byte, ten-entry container checked below.
  for (uint32_t n : {0u, 1001u, 10u}) {
    Open("");
    ASSERT_EQ(ChunkFile::Create(stream_, n), kPlatformNoError);
    EXPECT_EQ(handle_->size, 820u) << n;
    EXPECT_EQ(Bytes().substr(0, 20), ChunkHeaderBytes(20, 20, 80, 10));
    EXPECT_EQ(Bytes().substr(20), std::string(800, '\0'));
    // A second Create into the same stream must fail, because the stream already holds 820 bytes.
    EXPECT_EQ(ChunkFile::Create(stream_, 3), kPlatformErrBadContainer);  // not into a stream with content
    // Reset by hand so the next pass can call Open again.
    TearDown();
    stream_ = nullptr;
    handle_ = nullptr;
  }
}

TEST_F(MemoryContainer, IndexGrowsInPlaceWhenItEndsTheContainer) {
  Open("");
  ASSERT_EQ(ChunkFile::Create(stream_, 10), kPlatformNoError);
  // Ten entries hold r0..r9; adding r10 finds the index full and doubles it to 20.
  for (int i = 0; i < 11; ++i) ASSERT_EQ(Add("r" + std::to_string(i)), kPlatformNoError) << i;
  EXPECT_EQ(HeaderField(16), 20u);  // entries doubled
  EXPECT_EQ(HeaderField(8), 20u);   // and still right after the header
  // The container has no data after its index, so the index grows in place: 20 + 20 × 80 = 1620
  // bytes.
  EXPECT_EQ(handle_->size, 20u + 20 * 80);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(ChunkFile::FindRecord(stream_, ("r" + std::to_string(i)).c_str(), nullptr, nullptr));
  // Reloading from the stored bytes shows the header and entries were written back, not just
  // changed in memory.
  ASSERT_EQ(ChunkFile::ReadIndex(stream_), kPlatformNoError);  // the stored index says the same
  EXPECT_TRUE(ChunkFile::FindRecord(stream_, "r10", nullptr, nullptr));
}

TEST_F(MemoryContainer, IndexMovesToTheEndWhenDataFollowsIt) {
  Open("");
  ASSERT_EQ(ChunkFile::Create(stream_, 10), kPlatformNoError);
  ASSERT_EQ(Add("first"), kPlatformNoError);
  Fill("first", "data of the first record");
  uint32_t sizeBefore = handle_->size;
  // "first" holds data after the index, so the eleventh add cannot grow it in place.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Add("more" + std::to_string(i)), kPlatformNoError);
  EXPECT_EQ(HeaderField(8), sizeBefore);  // the index now starts where the file ended
  EXPECT_EQ(HeaderField(16), 20u);
  // The new 20-entry index adds 1600 bytes at the old end. The old index bytes stay in the file,
  // so nothing shrinks.
  EXPECT_EQ(handle_->size, sizeBefore + 20 * 80);
  EXPECT_EQ(Content("first"), "data of the first record");
  ASSERT_EQ(ChunkFile::ReadIndex(stream_), kPlatformNoError);
  EXPECT_EQ(Content("first"), "data of the first record");
  EXPECT_TRUE(ChunkFile::FindRecord(stream_, "more9", nullptr, nullptr));
}

TEST_F(MemoryContainer, RemovingTheLastDataShortensTheContainerAndFreesTheEntry) {
  // A two-entry container with no records, so both adds use existing entries.
  Open(ChunkContainerBytes({}, 2));
  ASSERT_EQ(Add("a"), kPlatformNoError);
  ASSERT_EQ(Add("b"), kPlatformNoError);
  Fill("a", "AAAA");
  Fill("b", "BBBBBB");
  uint32_t full = handle_->size;
  // Record a's 4 bytes lie before b's data, so they remain as free space.
  ASSERT_EQ(ChunkFile::RemoveRecord(stream_, "a"), kPlatformNoError);  // not last: its bytes stay as free space
  EXPECT_EQ(handle_->size, full);
  ASSERT_EQ(ChunkFile::RemoveRecord(stream_, "b"), kPlatformNoError);  // last: the container is cut back
  // Only b's 6 bytes are cut. The 4 freed bytes of a stay, so the size is full - 6, not full - 10.
  EXPECT_EQ(handle_->size, full - 6);
  EXPECT_EQ(ChunkFile::RemoveRecord(stream_, "b"), kPlatformErrFileNotFound);
  // The count stays 2, and the reused entry carries no old data.
  ASSERT_EQ(Add("b"), kPlatformNoError);  // re-added into a freed entry: no growth
  EXPECT_EQ(HeaderField(16), 2u);
  EXPECT_EQ(Content("b"), "");
}

TEST_F(MemoryContainer, ARecordGrowingInTheMiddleMovesToTheEndWhileOpen) {
  // Record a lies before b, so a cannot grow where it stands.
  Open(ChunkContainerBytes({{"a", 3, "AAAA"}, {"b", 3, "BBBB"}}, 2));
  PlatformStream* a = nullptr;
  PlatformStream::AddRef(stream_, 1);
  ASSERT_EQ(ChunkFile::OpenRecordStream(stream_, "a", true, false, &a), kPlatformNoError);
  PlatformStream::Link(a);
  uint32_t before = handle_->size;
  const std::string more(40000, 'm');  // moved in more than one segment
  // Position 4 is the end of a's data, so this write appends to it.
  ASSERT_EQ(PlatformStream::SetPosition(a, 4), kPlatformNoError);
  ASSERT_EQ(PlatformStream::Write(a, static_cast<uint32_t>(more.size()), more.data()), kPlatformNoError);
  // The whole record is copied to the end: 4 old bytes plus 40000 new ones. Its old 4 bytes are
  // not reclaimed.
  EXPECT_EQ(handle_->size, before + 4 + more.size());  // the old 4 bytes stay behind as free space
  ASSERT_EQ(PlatformStream::SetPosition(a, 0), kPlatformNoError);
  std::string back(4 + more.size(), '\0');
  ASSERT_EQ(PlatformStream::Read(a, static_cast<uint32_t>(back.size()), back.data()), kPlatformNoError);
  EXPECT_EQ(back, "AAAA" + more);
  EXPECT_EQ(PlatformStream::Close(a), kPlatformNoError);
  // Moving a leaves b's bytes and entry untouched.
  EXPECT_EQ(Content("b"), "BBBB");
  ASSERT_EQ(ChunkFile::ReadIndex(stream_), kPlatformNoError);  // the stored entry has the new place
  EXPECT_EQ(Content("a"), "AAAA" + more);
}

// A full index doubles its entries; one of no entries, which doubling would leave without room, grows to ten.
TEST_F(MemoryContainer, AFullIndexDoublesAndAnEmptyOneGrowsToTen) {
  const struct {
    uint32_t entries;
    uint32_t grown;
  } cases[] = {{0, 10}, {1, 2}, {3, 6}};
  for (const auto& c : cases) {
    std::vector<ChunkRecordSpec> full;
    // Every entry is used, with empty data, so the new add finds the index full and no data
    // follows it.
    for (uint32_t i = 0; i < c.entries; ++i) full.push_back({"r" + std::to_string(i), 3, ""});
    Open(ChunkContainerBytes(full, c.entries));
    ASSERT_EQ(Add("only"), kPlatformNoError);
    EXPECT_EQ(HeaderField(16), c.grown) << c.entries;
    EXPECT_EQ(handle_->size, 20u + 80 * c.grown) << c.entries;
    Fill("only", "payload");
    EXPECT_EQ(Content("only"), "payload");
    TearDown();
    stream_ = nullptr;
    handle_ = nullptr;
  }
}

TEST_F(MemoryContainer, NamesAreExactBoundedAndUnique) {
  Open("");
  // Four entries leave room for the accepted names below, so growth plays no part here.
  ASSERT_EQ(ChunkFile::Create(stream_, 4), kPlatformNoError);
  EXPECT_EQ(Add("Case"), kPlatformNoError);
  EXPECT_EQ(Add("case"), kPlatformNoError);  // letter case makes a different name
  EXPECT_EQ(Add("case"), kPlatformErrFileExists);
  // A name of 64 bytes or more is stored cut to 63: it is found by its whole name and by the cut one, and is
  // the same name as another that shares those 63 bytes.
  const std::string cut(63, 'n');
  // A 70-byte name is stored as its first 63 bytes.
  EXPECT_EQ(Add(cut + "nnnnnnn"), kPlatformNoError);
  // A 64-byte name that shares those 63 bytes counts as a duplicate, as does the 63-byte name
  // itself.
  EXPECT_EQ(Add(cut + "n"), kPlatformErrFileExists);
  EXPECT_EQ(Add(cut), kPlatformErrFileExists);
  EXPECT_EQ(Content(cut + "nnnnnnn"), "");
  PlatformFileInfo longInfo;
  // A 66-byte lookup is also cut to 63 and finds the record. The name reported back is the stored
  // 63 bytes.
  ASSERT_EQ(ChunkFile::GetRecordInfoByName(stream_, (cut + "xyz").c_str(), &longInfo, nullptr), kPlatformNoError);
  EXPECT_EQ(std::string(longInfo.name), cut);
  EXPECT_EQ(Add("a%2Fb"), kPlatformNoError);  // path text: the record is named "a/b"
  EXPECT_TRUE(ChunkFile::FindRecord(stream_, "a/b", nullptr, nullptr));
  EXPECT_EQ(Add("x:y"), kPlatformErrBadFileName);
  // A container that cannot be written still tells a name it holds; a new one is refused.
  stream_->writable = 0;
  EXPECT_EQ(Add("Case"), kPlatformErrFileExists);
  EXPECT_EQ(Add("new"), kPlatformErrAccessDenied);
  stream_->writable = 1;
  EXPECT_FALSE(ChunkFile::FindRecord(stream_, "new", nullptr, nullptr));
  PlatformFileInfo info;
  // Asking by the path text "a%2Fb" finds the record named "a/b", and the name is reported back in
  // the same path-text form.
  ASSERT_EQ(ChunkFile::GetRecordInfoByName(stream_, "a%2Fb", &info, nullptr), kPlatformNoError);
  EXPECT_STREQ(info.name, "a%2Fb");
  // Seventy m's cut to 63 match no stored name.
  EXPECT_EQ(ChunkFile::GetRecordInfoByName(stream_, std::string(70, 'm').c_str(), &info, nullptr),
            kPlatformErrFileNotFound);
}

TEST_F(MemoryContainer, HostileEntriesAreRefused) {
  // A name filling all 64 bytes with no terminator, and records whose data lies outside the container.
  std::string bytes = ChunkContainerBytes({{"inside", 3, "12345"}, {"past_end", 3, ""}, {"no_offset", 3, ""}}, 4);
  std::string full(64, 'u');
  // The fourth entry, left unused by the spec, is filled by hand: 64 name bytes with no
  // terminator.
  bytes.replace(20 + 3 * 80, 64, full);
  bytes.replace(20 + 3 * 80 + 64, 4, BigEndian32(3));
  // Entry fields sit at 20 + index × 80. The 8 bytes at +68 are the data offset and length; offset
  // 340 is the first byte after the four-entry index.
  bytes.replace(20 + 80 + 68, 8, BigEndian32(20 + 4 * 80) + BigEndian32(1000));  // offset fine, length too long
  bytes.replace(20 + 160 + 68, 8, BigEndian32(0) + BigEndian32(4));              // length without an offset
  Open(bytes);
  // The index itself still loads; only the bad entries are refused, when their records are opened.
  ASSERT_EQ(ChunkFile::ReadIndex(stream_), kPlatformNoError);
  EXPECT_EQ(Content("inside"), "12345");
  EXPECT_EQ(Content("past_end"), "<error -7206>");
  // A zero offset is refused even with a length that would fit, and it gets the same error as the
  // out-of-range length.
  EXPECT_EQ(Content("no_offset"), "<error -7206>");
  EXPECT_TRUE(ChunkFile::FindRecord(stream_, full.c_str(), nullptr, nullptr));  // read within its 64 bytes
  PlatformFileInfo info;
  ASSERT_EQ(ChunkFile::GetRecordInfo(stream_, 3, &info, nullptr), kPlatformNoError);
  EXPECT_EQ(std::string(info.name), full);
  // Index 4 is past the four stored entries.
  EXPECT_EQ(ChunkFile::GetRecordInfo(stream_, 4, &info, nullptr), kPlatformErrFileNotFound);
}

TEST_F(MemoryContainer, RecordStreamsStopAtTheirEndAndBlockRemoval) {
  // Judging by the tests below, a record given 1 refuses a writable open, and one given 0 refuses
  // even a read-only open.
  Open(ChunkContainerBytes({{"rec", 3, "0123456789"}, {"readonly", 1, "r"}, {"hidden", 0, ""}}, 3));
  PlatformStream* record = nullptr;
  PlatformStream::AddRef(stream_, 1);
  ASSERT_EQ(ChunkFile::OpenRecordStream(stream_, "rec", true, false, &record), kPlatformNoError);
  PlatformStream::Link(record);
  // Position 10 is the record's end and is allowed; 11 lies past it.
  EXPECT_EQ(PlatformStream::SetPosition(record, 10), kPlatformNoError);
  EXPECT_EQ(PlatformStream::SetPosition(record, 11), kPlatformErrEndOfStream);
  EXPECT_EQ(ChunkFile::FindOpenRecordStream(stream_, "rec"), record);
  // While the stream is open, the record can be found among open streams and cannot be removed.
  EXPECT_EQ(ChunkFile::RemoveRecord(stream_, "rec"), kPlatformErrFileBusy);
  ASSERT_EQ(PlatformStream::SetPosition(record, 2), kPlatformNoError);
  char two[2];
  ASSERT_EQ(PlatformStream::Read(record, 2, two), kPlatformNoError);
  EXPECT_EQ(std::string(two, 2), "23");
  // Reading the record moves only the record stream's position, never the container stream's.
  EXPECT_EQ(stream_->position, 0u);  // the container's position is kept
  EXPECT_EQ(PlatformStream::Close(record), kPlatformNoError);
  EXPECT_EQ(ChunkFile::OpenRecordStream(stream_, "readonly", true, false, &record), kPlatformErrAccessDenied);
  EXPECT_EQ(ChunkFile::OpenRecordStream(stream_, "hidden", false, false, &record), kPlatformErrAccessDenied);
}

// Containers on disk, reached through references and the file manager.
using DiskContainers = FileSystemTest;

// strcpy copies the whole name, so callers must pass names that fit info.name.
PlatformFileInfo NewItem(const char* name, uint8_t folder, uint8_t container) {
  PlatformFileInfo info = {};
  std::strcpy(info.name, name);
  info.readable = 1;
  info.writable = 1;
  info.isFolder = folder;
  info.isContainer = container;
  return info;
}

TEST_F(DiskContainers, NestedTwoLevelsDeepThroughReferences) {
  PlatformFileInfo box = NewItem("box.chk", 0, 1);
  ASSERT_EQ(PlatformCreateFile(folder_, &box), kPlatformNoError);
  // A container file made through the file manager has the same 820-byte, ten-entry default as
  // Create.
  EXPECT_EQ(temp_.ReadFile("box.chk").size(), 820u);
  FolderRef boxRef = 0;
  ASSERT_EQ(PlatformResolveFolder(folder_, "box.chk", &boxRef), kPlatformNoError);
  // A registered container file keeps its container stream open; a plain file gets none.
  EXPECT_NE(FileRef::Data(reinterpret_cast<PlatformHandle*>(boxRef))->heldStream, nullptr);
  temp_.WriteFile("plain.txt", "no container");
  FolderRef plainRef = 0;
  ASSERT_EQ(PlatformResolveFolder(folder_, "plain.txt", &plainRef), kPlatformNoError);
  EXPECT_EQ(FileRef::Data(reinterpret_cast<PlatformHandle*>(plainRef))->heldStream, nullptr);
  // The plain file's reference is released at once; it is only needed to check for a held stream.
  EXPECT_EQ(PlatformReleaseFolder(plainRef), kPlatformNoError);
  PlatformFileInfo inner = NewItem("inner", 1, 0);
  ASSERT_EQ(PlatformCreateFile(boxRef, &inner), kPlatformNoError);
  FolderRef innerRef = 0;
  ASSERT_EQ(PlatformResolveFolder(boxRef, "inner", &innerRef), kPlatformNoError);
  PlatformFileInfo deeper = NewItem("deeper", 1, 0);
  deeper.size = 3;
  ASSERT_EQ(PlatformCreateFile(innerRef, &deeper), kPlatformNoError);

  const std::string text = "two levels down";
  PlatformHandle* bytes = PlatformHandle::FromBytes(text.data(), static_cast<uint32_t>(text.size()));
  // The path crosses three levels of records: the container file, inner, and deeper, with leaf.txt
  // created at the last step.
  ASSERT_EQ(PlatformWriteHandleToFile(folder_, "box.chk/inner/deeper/leaf.txt", false, 0, 0, bytes),
            kPlatformNoError);
  PlatformHandle* back = nullptr;
  ASSERT_EQ(PlatformReadFileToHandle(folder_, "box.chk/inner/deeper/leaf.txt", 1000, false, &back),
            kPlatformNoError);
  EXPECT_EQ(std::string(static_cast<char*>(back->data), back->size), text);
  PlatformHandle::Dispose(back);

  // Rewriting it longer grows the records that hold it, level by level.
  const std::string longer(70000, 'L');
  PlatformHandle* big = PlatformHandle::FromBytes(longer.data(), static_cast<uint32_t>(longer.size()));
  // At 70000 bytes, the leaf outgrows each enclosing record, so every level has to grow for this
  // write to succeed.
  ASSERT_EQ(PlatformWriteHandleToFile(folder_, "box.chk/inner/deeper/leaf.txt", true, 0, 0, big), kPlatformNoError);
  ASSERT_EQ(PlatformReadFileToHandle(folder_, "box.chk/inner/deeper/leaf.txt", 100000, false, &back),
            kPlatformNoError);
  EXPECT_EQ(std::string(static_cast<char*>(back->data), back->size), longer);
  PlatformHandle::Dispose(back);
  PlatformHandle::Dispose(big);
  // Writing the short text back makes the size checks below use its 15 bytes.
  ASSERT_EQ(PlatformWriteHandleToFile(folder_, "box.chk/inner/deeper/leaf.txt", true, 0, 0, bytes), kPlatformNoError);

  PlatformFileInfo info;
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk/inner/deeper", &info, true), kPlatformNoError);
  EXPECT_EQ(info.isFolder, 1);
  EXPECT_EQ(info.size, 1u);  // one used record
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk/inner/deeper/leaf.txt", &info, true), kPlatformNoError);
  EXPECT_EQ(info.size, text.size());
  EXPECT_EQ(info.creator, FourCharCode("ttxt"));
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk", &info, true), kPlatformNoError);
  EXPECT_EQ(info.isContainer, 1);
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk", &info, false), kPlatformNoError);
  EXPECT_EQ(info.isContainer, 0);  // only found when asked for

  // A missing last name yields file-not-found, while a missing name partway along the path yields
  // path-not-found.
  EXPECT_EQ(PlatformDeleteFile(folder_, "box.chk/inner/nothing"), kPlatformErrFileNotFound);
  EXPECT_EQ(PlatformDeleteFile(folder_, "box.chk/none/leaf"), kPlatformErrPathNotFound);
  ASSERT_EQ(PlatformDeleteFile(folder_, "box.chk/inner/deeper/leaf.txt"), kPlatformNoError);
  // Passing a null info is allowed when only existence is being asked.
  EXPECT_EQ(PlatformGetFileInfo(folder_, "box.chk/inner/deeper/leaf.txt", nullptr, true), kPlatformErrFileNotFound);
  PlatformHandle::Dispose(bytes);
  EXPECT_EQ(PlatformReleaseFolder(innerRef), kPlatformNoError);
  EXPECT_EQ(PlatformReleaseFolder(boxRef), kPlatformNoError);
}

// A new item's name is path text resolved in the folder: its last name is the record, added to the container
// that the names before it lead to.
TEST_F(DiskContainers, ANewRecordsNameIsResolvedInTheFolder) {
  PlatformFileInfo box = NewItem("box.chk", 0, 1);
  ASSERT_EQ(PlatformCreateFile(folder_, &box), kPlatformNoError);
  FolderRef boxRef = 0;
  ASSERT_EQ(PlatformResolveFolder(folder_, "box.chk", &boxRef), kPlatformNoError);
  PlatformFileInfo sub = NewItem("sub", 1, 0);
  ASSERT_EQ(PlatformCreateFile(boxRef, &sub), kPlatformNoError);

  PlatformFileInfo nested = NewItem("sub/x", 0, 0);
  // The name "sub/x" is split: x becomes a record inside sub, not a top-level record named
  // "sub/x".
  ASSERT_EQ(PlatformCreateFile(boxRef, &nested), kPlatformNoError);
  EXPECT_EQ(PlatformGetFileInfo(folder_, "box.chk/sub/x", nullptr, true), kPlatformNoError);
  // "sub%2Fx" would name a single top-level record called "sub/x", which does not exist.
  EXPECT_EQ(PlatformGetFileInfo(folder_, "box.chk/sub%2Fx", nullptr, true), kPlatformErrFileNotFound);
  PlatformFileInfo info;
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk", &info, true), kPlatformNoError);
  ASSERT_EQ(PlatformGetIndexedFileInfo(boxRef, 0, &info, true), kPlatformNoError);
  EXPECT_STREQ(info.name, "sub");
  // Index 1 is empty, so x was not added at the top level.
  EXPECT_EQ(PlatformGetIndexedFileInfo(boxRef, 1, &info, true), kPlatformErrFileNotFound);  // "sub" alone on top

  // A name on the way that is no record: the path is not found.
  PlatformFileInfo lost = NewItem("none/x", 0, 0);
  EXPECT_EQ(PlatformCreateFile(boxRef, &lost), kPlatformErrPathNotFound);

  // ".." inside a container file names a record like any other name, not the folder around the file.
  PlatformFileInfo dots = NewItem("..", 0, 0);
  // The ".." record is created inside box.chk and found again through folder_ as "box.chk/..", as
  // a plain record rather than a folder.
  ASSERT_EQ(PlatformCreateFile(boxRef, &dots), kPlatformNoError);
  ASSERT_EQ(PlatformGetFileInfo(folder_, "box.chk/..", &info, true), kPlatformNoError);
  EXPECT_STREQ(info.name, "..");
  EXPECT_EQ(info.isFolder, 0);
  EXPECT_EQ(PlatformReleaseFolder(boxRef), kPlatformNoError);
}

}  // namespace
