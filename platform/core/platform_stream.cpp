// The byte stream record, its three kinds (disk file, container record, memory handle), the shared list of
// open streams, and opening a reference as a stream.
#include "platform/core/platform_stream.h"

#include <cstring>

#include "host/files.h"
#include "platform/core/chunk_file.h"
#include "platform/core/strings.h"

namespace {

// Head of the list of open streams, chained through each stream's next field; Link pushes at the
// front, and FileRef::OpenStream and MemoryStream::FindByHandle search it to reuse a stream
// already open.
PlatformStream* openStreams = nullptr;

// Streams count their size and position in 32 bits: a write that would carry them past this is refused, as the
// sum would wrap and the bytes land at the start of the stream, over what is there (corrupted data).
constexpr uint64_t kLargestStream = 0xFFFFFFFFu;

// Moves a disk file's pointer; false with the system error left for LastFileError.
bool SeekTo(HANDLE file, uint32_t position) {
  LONG high = 0;
  DWORD low = SetFilePointer(file, static_cast<LONG>(position), &high, FILE_BEGIN);
  // With a high-part pointer given, INVALID_SET_FILE_POINTER can also be a valid low half, so it
  // counts as failure only when the system error is set as well.
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

// --- Disk file kind ---

PlatformError DiskRead(PlatformStream* s, uint32_t n, void* buffer) {
  DWORD got = 0;
  BOOL done = ReadFile(s->file, buffer, n, &got, nullptr);
  // Only a read of every byte moves the recorded position.
  if (done && got == n) {
    s->position += n;
    return kPlatformNoError;
  }
  // A short read is a read past the end even though the system reports no error.
  PlatformError error = done ? kPlatformErrEndOfStream : LastFileError();
  // A failed or short read may still have moved the system pointer; seeking back keeps it at the
  // recorded position.
  SeekTo(s->file, s->position);
  return error;
}

PlatformError DiskWrite(PlatformStream* s, uint32_t n, const void* buffer) {
  if (!s->writable) return kPlatformErrAccessDenied;
  uint64_t end = uint64_t{s->position} + n;
  // The sum is taken in 64 bits: position 0xFFFFFFF0 plus 0x20 bytes gives 0x100000010, above
  // kLargestStream, so it is refused rather than wrapping to 0x10.
  if (end > kLargestStream) return kPlatformErrDiskFull;
  // The size before any extension, so a failed write can cut the file back to it.
  uint32_t oldSize = s->size;
  if (end > s->size) {
    // Extend first, so that a full disk shows before any byte is written.
    if (!SeekTo(s->file, static_cast<uint32_t>(end))) return LastFileError();
    if (!SetEndOfFile(s->file)) {
      PlatformError error = LastFileError();
      SeekTo(s->file, s->position);
      return error;
    }
    if (!SeekTo(s->file, s->position)) return LastFileError();
  }
  DWORD put = 0;
  BOOL done = WriteFile(s->file, buffer, n, &put, nullptr);
  if (done && put == n) {
    s->position += n;
    if (s->position > s->size) s->size = s->position;
    return kPlatformNoError;
  }
  // A short write with no system error is still a failure: the disk took less than it was given.
  PlatformError error = done ? kPlatformErrDiskFull : LastFileError();
  // Undo the extension made above and return the pointer to the unchanged position; size was not
  // yet updated.
  SeekTo(s->file, oldSize);
  SetEndOfFile(s->file);
  SeekTo(s->file, s->position);
  return error;
}

// Shared by the disk and record kinds, whose size and position live in the stream's own fields.
PlatformError FieldSize(PlatformStream* s, uint32_t* out) {
  *out = s->size;
  return kPlatformNoError;
}

PlatformError FieldPosition(PlatformStream* s, uint32_t* out) {
  *out = s->position;
  return kPlatformNoError;
}

// After the SeekTo to n the system pointer sits at the new end. Size 100, position 80, n 50: the
// file ends at 50 and position becomes 50 with no further seek; with n 120 the pointer is moved
// back to 80.
PlatformError DiskSetSize(PlatformStream* s, uint32_t n) {
  if (!s->writable) return kPlatformErrAccessDenied;
  if (!SeekTo(s->file, n)) return LastFileError();
  if (!SetEndOfFile(s->file)) {
    PlatformError error = LastFileError();
    SeekTo(s->file, s->position);
    return error;
  }
  s->size = n;
  if (n < s->position) {
    s->position = n;
  } else if (!SeekTo(s->file, s->position)) {
    return LastFileError();
  }
  return kPlatformNoError;
}

// No bound check here; PlatformStream::SetPosition has already refused positions past the size.
PlatformError DiskSetPosition(PlatformStream* s, uint32_t n) {
  if (!SeekTo(s->file, n)) return LastFileError();
  s->position = n;
  return kPlatformNoError;
}

// --- Container record kind ---

uint32_t RecordDataOffset(PlatformStream* s) {
  // The record's data offset inside its container, stored big-endian in its index entry.
  return ReadBigEndian32(ChunkFile::Entry(s->parent, s->recordIndex)->offset);
}

PlatformError RecordRead(PlatformStream* s, uint32_t n, void* buffer) {
  // Bounded by the record's own length, not the container's, so a read cannot run into the next
  // record's bytes.
  if (uint64_t{s->position} + n > s->size) return kPlatformErrEndOfStream;
  // The container's position is saved, then restored whatever happens, so readers of the container
  // itself do not see it move; position advances only if the read and the restore both succeed.
  SavedStreamPosition saved(s->parent);
  PlatformError error = PlatformStream::SetPosition(s->parent, RecordDataOffset(s) + s->position);
  if (error == kPlatformNoError) error = PlatformStream::Read(s->parent, n, buffer);
  error = saved.Restore(error);
  if (error == kPlatformNoError) s->position += n;
  return error;
}

PlatformError RecordSetSize(PlatformStream* s, uint32_t n) {
  if (!s->writable) return kPlatformErrAccessDenied;
  PlatformStream* parent = s->parent;
  ChunkIndexEntry* entry = ChunkFile::Entry(parent, s->recordIndex);
  uint32_t newOffset = 0;
  SavedStreamPosition saved(parent);
  // The container moves or resizes the record's data and reports where it now starts.
  PlatformError error = ChunkFile::MoveRecordData(parent, ReadBigEndian32(entry->offset),
                                                  ReadBigEndian32(entry->length), n, &newOffset);
  if (error == kPlatformNoError) {
    // The entry is fetched again after the move rather than used through the pointer taken before
    // it.
    entry = ChunkFile::Entry(parent, s->recordIndex);
    WriteBigEndian32(entry->offset, newOffset);
    WriteBigEndian32(entry->length, n);
    const uint8_t* header = static_cast<const uint8_t*>(parent->chunkHeader->data);
    // Header bytes 8 and 12 give the index start and the size of one entry. Index at 64, 16-byte
    // entries, record 3: the entry is rewritten at 64 + 3 * 16 = 112.
    uint64_t at = uint64_t{ReadBigEndian32(header + 8)} + uint64_t{s->recordIndex} * ReadBigEndian32(header + 12);
    error = PlatformStream::SetPosition(parent, static_cast<uint32_t>(at));
    if (error == kPlatformNoError) error = PlatformStream::Write(parent, sizeof(ChunkIndexEntry), entry);
  }
  error = saved.Restore(error);
  if (error != kPlatformNoError) return error;
  // The stream's size and position change only once the index entry is written and the container
  // position is restored.
  s->size = n;
  if (s->position > n) s->position = n;
  return kPlatformNoError;
}

PlatformError RecordWrite(PlatformStream* s, uint32_t n, const void* buffer) {
  if (!s->writable) return kPlatformErrAccessDenied;
  uint64_t end = uint64_t{s->position} + n;
  if (end > kLargestStream) return kPlatformErrDiskFull;
  if (end > s->size) {
    // Growing first relocates the data if needed, so the offset read below is the new one.
    PlatformError error = RecordSetSize(s, static_cast<uint32_t>(end));
    if (error != kPlatformNoError) return error;
  }
  SavedStreamPosition saved(s->parent);
  PlatformError error = PlatformStream::SetPosition(s->parent, RecordDataOffset(s) + s->position);
  if (error == kPlatformNoError) error = PlatformStream::Write(s->parent, n, buffer);
  error = saved.Restore(error);
  if (error != kPlatformNoError) return error;
  s->position += n;
  if (s->position > s->size) s->size = s->position;
  return kPlatformNoError;
}

PlatformError RecordSetPosition(PlatformStream* s, uint32_t n) {
  // Record positions are bounded here as well as in PlatformStream::SetPosition, since RecordRead
  // and RecordWrite use them directly.
  if (n > s->size) return kPlatformErrEndOfStream;
  s->position = n;
  return kPlatformNoError;
}

// --- Memory handle kind ---

PlatformError MemoryRead(PlatformStream* s, uint32_t n, void* buffer) {
  // The handle's own size is the bound, so a resize made to the handle outside the stream is seen.
  uint32_t size = PlatformHandle::GetSize(s->memory);
  if (uint64_t{s->position} + n > size) return kPlatformErrEndOfStream;
  PlatformMoveBlock(buffer, static_cast<const uint8_t*>(s->memory->data) + s->position, n);
  s->position += n;
  return kPlatformNoError;
}

PlatformError MemoryResize(PlatformStream* s, uint32_t n) {
  uint32_t old = PlatformHandle::GetSize(s->memory);
  PlatformError error = PlatformHandle::SetSize(s->memory, n);
  if (error != kPlatformNoError) return error;
  // The grown part is cleared: a write past the end or a larger size would otherwise leave whatever the heap
  // held in the stream's bytes, to be read back as its data (corrupted data).
  if (n > old) PlatformClearBlock(static_cast<uint8_t*>(s->memory->data) + old, n - old);
  // s->size follows the handle only through this path; MemoryGetSize asks the handle instead.
  s->size = n;
  return kPlatformNoError;
}

PlatformError MemoryWrite(PlatformStream* s, uint32_t n, const void* buffer) {
  uint64_t end = uint64_t{s->position} + n;
  // Overflow is reported as out of memory, where the disk and record kinds report a full disk.
  if (end > kLargestStream) return kPlatformErrNoMemory;
  // Handle of 10 bytes, position 8, writing 5: the handle grows to 13, bytes 10 to 12 are cleared,
  // then overwritten by the copy.
  if (end > PlatformHandle::GetSize(s->memory)) {
    PlatformError error = MemoryResize(s, static_cast<uint32_t>(end));
    if (error != kPlatformNoError) return error;
  }
  PlatformMoveBlock(static_cast<uint8_t*>(s->memory->data) + s->position, buffer, n);
  s->position += n;
  return kPlatformNoError;
}

PlatformError MemoryGetSize(PlatformStream* s, uint32_t* out) {
  *out = PlatformHandle::GetSize(s->memory);
  return kPlatformNoError;
}

PlatformError MemorySetSize(PlatformStream* s, uint32_t n) {
  PlatformError error = MemoryResize(s, n);
  if (error != kPlatformNoError) return error;
  if (s->position > n) s->position = n;
  return kPlatformNoError;
}

PlatformError MemorySetPosition(PlatformStream* s, uint32_t n) {
  s->position = n;
  return kPlatformNoError;
}

}  // namespace

// The order of each table is read, write, getSize, setSize, getPosition, setPosition, matching the
// procs fields the wrappers below call.
const StreamProcs Win32Stream::procs = {DiskRead, DiskWrite, FieldSize, DiskSetSize, FieldPosition,
                                        DiskSetPosition};
const StreamProcs ChunkRecordStream::procs = {RecordRead, RecordWrite, FieldSize, RecordSetSize, FieldPosition,
                                              RecordSetPosition};
const StreamProcs MemoryStream::procs = {MemoryRead, MemoryWrite, MemoryGetSize, MemorySetSize, FieldPosition,
                                         MemorySetPosition};

PlatformStream* PlatformStream::NewRecord() {
  // Returns null when allocation fails. The record is zeroed, and file is then set apart because
  // Close tells a disk stream by a file that is not INVALID_HANDLE_VALUE, which zero would not be.
  auto* stream = static_cast<PlatformStream*>(PlatformNewPointer(sizeof(PlatformStream)));
  if (stream == nullptr) return nullptr;
  PlatformClearBlock(stream, sizeof(PlatformStream));
  stream->file = INVALID_HANDLE_VALUE;
  return stream;
}

// For a stream never linked or counted: frees its container copies and the record, without closing
// any file.
void PlatformStream::FreeRecord(PlatformStream* stream) {
  Release(stream);
  PlatformDisposePointer(stream);
}

void PlatformStream::Link(PlatformStream* stream) {
  stream->next = openStreams;
  openStreams = stream;
}

void PlatformStream::Unlink(PlatformStream* stream) {
  // Walks the links by address so the head and inner links unlink the same way; a stream not in
  // the list leaves it unchanged.
  for (PlatformStream** link = &openStreams; *link != nullptr; link = &(*link)->next) {
    if (*link == stream) {
      *link = stream->next;
      break;
    }
  }
  stream->next = nullptr;
}

PlatformStream* PlatformStream::FirstOpen() { return openStreams; }

// n may be negative; Close passes -1 and tests the returned count.
int32_t PlatformStream::AddRef(PlatformStream* stream, int32_t n) {
  stream->useCount += n;
  return stream->useCount;
}

void PlatformStream::Release(PlatformStream* stream) {
  if (stream->chunkHeader != nullptr) PlatformHandle::Dispose(stream->chunkHeader);
  if (stream->chunkIndex != nullptr) PlatformHandle::Dispose(stream->chunkIndex);
  // Cleared after disposal so a second Release finds nothing to dispose again.
  stream->chunkHeader = nullptr;
  stream->chunkIndex = nullptr;
}

// Each open or reuse adds one use; only the last Close unlinks and ends the stream. A record
// stream then closes its container, dropping the use it held; a memory stream lets go of the
// handle without disposing it; a disk stream closes its file.
PlatformError PlatformStream::Close(PlatformStream* stream) {
  if (stream == nullptr) return kPlatformErrBadData;
  if (AddRef(stream, -1) > 0) return kPlatformNoError;
  Unlink(stream);
  Release(stream);
  PlatformError error = kPlatformNoError;
  if (stream->parent != nullptr) {
    error = Close(stream->parent);
  } else if (stream->memory != nullptr) {
    stream->memory = nullptr;
  } else if (stream->file != INVALID_HANDLE_VALUE) {
    HANDLE file = stream->file;
    stream->file = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) error = LastFileError();
  }
  if (error != kPlatformNoError) {
    // A failed close keeps the stream listed, with the use it still needs to be closed again: left at 0, the
    // next close would count -1, take the stream as still used and report success with the file left open.
    stream->useCount = 1;
    Link(stream);
    return error;
  }
  PlatformDisposePointer(stream);
  return kPlatformNoError;
}

PlatformError PlatformStream::Flush(PlatformStream* stream) {
  if (stream == nullptr) return kPlatformErrBadData;
  // Records hold no data of their own, so flushing goes down to the stream at the root; memory
  // needs none.
  if (stream->parent != nullptr) return Flush(stream->parent);
  if (stream->memory != nullptr) return kPlatformNoError;
  return FlushFileBuffers(stream->file) ? kPlatformNoError : LastFileError();
}

PlatformError PlatformStream::Read(PlatformStream* stream, uint32_t n, void* buffer) {
  if (stream == nullptr) return kPlatformErrBadData;
  uint32_t size = 0;
  PlatformError error = stream->procs.getSize(stream, &size);
  if (error != kPlatformNoError) return error;
  // Reads are bounded here for every kind before dispatch; writes are not, as each kind grows the
  // stream itself.
  if (uint64_t{stream->position} + n > size) return kPlatformErrEndOfStream;
  return stream->procs.read(stream, n, buffer);
}

PlatformError PlatformStream::Write(PlatformStream* stream, uint32_t n, const void* buffer) {
  if (stream == nullptr) return kPlatformErrBadData;
  return stream->procs.write(stream, n, buffer);
}

PlatformError PlatformStream::GetSize(PlatformStream* stream, uint32_t* out) {
  *out = 0;
  if (stream == nullptr) return kPlatformErrBadData;
  return stream->procs.getSize(stream, out);
}

PlatformError PlatformStream::SetSize(PlatformStream* stream, uint32_t n) {
  if (stream == nullptr) return kPlatformErrBadData;
  return stream->procs.setSize(stream, n);
}

PlatformError PlatformStream::GetPosition(PlatformStream* stream, uint32_t* out) {
  *out = 0;
  if (stream == nullptr) return kPlatformErrBadData;
  return stream->procs.getPosition(stream, out);
}

PlatformError PlatformStream::SetPosition(PlatformStream* stream, uint32_t n) {
  if (stream == nullptr) return kPlatformErrBadData;
  uint32_t size = 0;
  PlatformError error = stream->procs.getSize(stream, &size);
  if (error != kPlatformNoError) return error;
  // n equal to the size is allowed: the end of the stream is a valid position, for appending.
  if (n > size) return kPlatformErrEndOfStream;
  return stream->procs.setPosition(stream, n);
}

PlatformError Win32Stream::Open(PlatformHandle* ref, bool writable, PlatformStream* stream) {
  char path[kWindowsPathSize];
  FileRef::GetWindowsPath(ref, path);
  // Only read-only opens switch off the system's critical-error and open-file dialogs, and the
  // previous mode is put back before any return.
  UINT oldMode = writable ? 0 : SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // OPEN_EXISTING never creates a file; FILE_SHARE_READ lets others read but not write while this
  // handle is open.
  HANDLE file = CreateFileA(path, GENERIC_READ | (writable ? GENERIC_WRITE : 0), FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  PlatformError error = file == INVALID_HANDLE_VALUE ? LastFileError() : kPlatformNoError;
  if (!writable) SetErrorMode(oldMode);
  if (error != kPlatformNoError) return error;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // INVALID_FILE_SIZE can be a real low half, so the system error decides.
  if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
    error = LastFileError();
  } else if (high != 0) {
    // A stream counts its bytes in 32 bits: sized by the low half, a larger file would be read short and cut
    // to that size by the first resize or write past it (lost data).
    error = kPlatformErrFile;
  }
  if (error != kPlatformNoError) {
    CloseHandle(file);
    return error;
  }
  stream->file = file;
  // The path is kept so FileRef::OpenStream can find this stream again by path.
  PlatformCopyStringBounded(stream->path, path, kWindowsPathSize);
  stream->position = 0;
  stream->size = size;
  stream->writable = writable ? 1 : 0;
  // Count and list are left to the caller, which sets a use of 1 and links only after success.
  stream->procs = procs;
  return kPlatformNoError;
}

PlatformError MemoryStream::Open(PlatformHandle* handle, PlatformStream** out) {
  *out = nullptr;
  if (handle == nullptr) return kPlatformErrBadData;
  PlatformStream* stream = PlatformStream::NewRecord();
  if (stream == nullptr) return kPlatformErrNoMemory;
  // The stream works on the caller's handle itself; growth and writes change that handle.
  stream->memory = handle;
  stream->size = PlatformHandle::GetSize(handle);
  stream->writable = 1;
  stream->procs = procs;
  stream->useCount = 1;
  PlatformStream::Link(stream);
  *out = stream;
  return kPlatformNoError;
}

PlatformStream* MemoryStream::FindByHandle(PlatformHandle* handle) {
  for (PlatformStream* s = openStreams; s != nullptr; s = s->next) {
    // Only streams at the root match; record streams are skipped.
    if (s->parent == nullptr && s->memory == handle) return s;
  }
  return nullptr;
}

bool FileRef::HasStream(PlatformHandle* handle) { return MemoryStream::FindByHandle(handle) != nullptr; }

PlatformError FileRef::OpenStream(PlatformHandle* ref, bool needWrite, PlatformStream** out) {
  *out = nullptr;
  FileRefData* data = Data(ref);
  // A stream already set on the reference wins over any search by path.
  if (data->rootStream != nullptr) {
    PlatformStream::AddRef(data->rootStream, 1);
    *out = data->rootStream;
    return kPlatformNoError;
  }
  char path[kWindowsPathSize];
  GetWindowsPath(ref, path);
  for (PlatformStream* s = openStreams; s != nullptr; s = s->next) {
    // An open stream for the same path is shared, unless writing is needed and that stream is
    // read-only.
    if (s->parent == nullptr && s->memory == nullptr && std::strcmp(s->path, path) == 0 &&
        (s->writable || !needWrite)) {
      PlatformStream::AddRef(s, 1);
      *out = s;
      return kPlatformNoError;
    }
  }
  PlatformStream* stream = PlatformStream::NewRecord();
  if (stream == nullptr) return kPlatformErrNoMemory;
  PlatformFileInfo info;
  PlatformError error = GetInfo(ref, &info, false);
  // A refusal for a read-only file comes from its information before any open is tried.
  if (error == kPlatformNoError && needWrite && !info.writable) error = kPlatformErrAccessDenied;
  // Whatever was asked, a file that is not read-only is opened for writing, so later writers share it.
  if (error == kPlatformNoError) error = Win32Stream::Open(ref, info.writable != 0, stream);
  if (error != kPlatformNoError) {
    // Win32Stream::Open closes its own handle on failure, so only the record is freed here.
    PlatformStream::FreeRecord(stream);
    return error;
  }
  stream->useCount = 1;
  PlatformStream::Link(stream);
  *out = stream;
  return kPlatformNoError;
}

PlatformError PlatformStream::OpenForRef(PlatformHandle* ref, bool write, bool stopBeforeLast,
                                         bool mustBeContainer, PlatformStream** out, char* lastName) {
  *out = nullptr;
  if (lastName != nullptr) lastName[0] = '\0';
  // The reference stays locked during the walk over its components; the earlier lock state is put
  // back on every exit.
  uint8_t wasLocked = PlatformHandle::SetLocked(ref, 1);
  PlatformStream* root = nullptr;
  PlatformError error = FileRef::OpenStream(ref, write, &root);
  if (error != kPlatformNoError) {
    PlatformHandle::SetLocked(ref, wasLocked);
    return error;
  }
  // Without a header copy the content is read as a container now; a file that is none is refused here
  // whether or not the caller asked for the test.
  (void)mustBeContainer;
  // A container's index is read once and kept on the stream for later opens.
  if (root->chunkIndex == nullptr) error = ChunkFile::ReadIndex(root);
  if (error == kPlatformNoError && write && !root->writable) error = kPlatformErrAccessDenied;
  if (error != kPlatformNoError) {
    Close(root);
    PlatformHandle::SetLocked(ref, wasLocked);
    return error;
  }
  // Reading indexes of nested records moves the root's position; it is put back after the walk.
  uint32_t rootPosition = root->position;
  PlatformStream* current = root;  // the walk holds one use of it
  const uint8_t* chain = FileRef::Data(ref)->components;
  size_t p = 0;
  // Components are a length byte and that many name bytes, ending with a zero length. For 3 "abc"
  // 2 "de" 0, "abc" is not last and "de" is; with stopBeforeLast "de" goes escaped to lastName and
  // the walk stops at the record for "abc".
  while (chain[p] != 0) {
    size_t length = chain[p];
    bool last = chain[p + 1 + length] == 0;
    // A length byte is at most 255, so the name and its terminator fit.
    char name[256];
    std::memcpy(name, chain + p + 1, length);
    name[length] = '\0';
    p += 1 + length;
    if (last && stopBeforeLast) {
      if (lastName != nullptr) EscapePathName(reinterpret_cast<const uint8_t*>(name), length, lastName, 256);
      break;
    }
    PlatformStream* record = ChunkFile::FindOpenRecordStream(current, name);
    if (record != nullptr) {
      AddRef(record, 1);
      Close(current);  // the open record already holds its own use of the container
      // An inner record must have its index read before the walk can look into it.
      if (!last && record->chunkIndex == nullptr) error = ChunkFile::ReadIndex(record);
      if (error == kPlatformNoError && write && !record->writable) error = kPlatformErrAccessDenied;
      current = record;
    } else {
      // !last tells the container whether this record is an inner component or the final one.
      error = ChunkFile::OpenRecordStream(current, name, write, !last, &record);
      if (error == kPlatformNoError) {
        Link(record);  // it holds the use of the container the walk had
        current = record;
      }
    }
    if (error != kPlatformNoError) {
      // A failure on an inner component is reported as a missing path; on the last one its own
      // code stays, such as a missing file.
      if (!last) error = kPlatformErrPathNotFound;
      break;
    }
  }
  // Set through the kind directly, skipping the size check of SetPosition.
  root->procs.setPosition(root, rootPosition);
  PlatformHandle::SetLocked(ref, wasLocked);
  if (error != kPlatformNoError) {
    // Drops the single use the walk holds; containers are closed only as their own counts reach
    // zero.
    Close(current);
    return error;
  }
  *out = current;
  return kPlatformNoError;
}
