// Open files: CreateFileA and the calls on a file handle, with in-process sharing rules and the test seam that
// makes writes fail.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "host/files.h"
#include "host/testing_files.h"
#include "kernel_object.h"
#include "host_paths.h"

namespace {

// An open made by CreateFileA. It holds the descriptor, the device and inode that were opened, and
// the access and share flags that the sharing test compares. The device and inode let other opens
// of the same file be found, whatever path named it.
struct FileObject : host::KernelObject {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  // The GENERIC_READ and GENERIC_WRITE bits asked for; ReadFile, WriteFile and SetEndOfFile check
  // them on every call.
  DWORD access = 0;
  DWORD share = 0;
  // Set for a folder opened with FILE_FLAG_BACKUP_SEMANTICS; ReadFile refuses such a handle.
  bool folder = false;
  // Kept for turning errno into an error code, since ENOENT looks at the parent folder, and for
  // the attributes and name in GetFileInformationByHandle.
  std::string posixPath;

  bool Close() override;
};

// Open files by identity, for the sharing rules: two opens of one file agree only when each allows what the
// other asks.
std::mutex& OpenFilesLock() {
  static std::mutex lock;
  return lock;
}
std::vector<FileObject*>& OpenFiles() {
  // The vector is allocated and never freed, so it is still there when Close runs late in the
  // process's exit.
  static auto* files = new std::vector<FileObject*>();
  return *files;
}

// Leaves the list of open files first, so no later open is refused by this one even if close
// fails. fd is reset on both paths, so a second Close does nothing and succeeds.
bool FileObject::Close() {
  {
    std::lock_guard<std::mutex> guard(OpenFilesLock());
    auto& files = OpenFiles();
    files.erase(std::remove(files.begin(), files.end(), this), files.end());
  }
  if (fd >= 0 && close(fd) != 0) {
    fd = -1;
    SetLastError(HostErrorFromErrno(errno, posixPath));
    return false;
  }
  fd = -1;
  return true;
}

// Both directions must hold: what the new open asks must be shared by the existing one, and what
// the existing one holds must be shared by the new one. Example: an open with GENERIC_READ and
// FILE_SHARE_READ lets another reader in. A second open asking GENERIC_WRITE fails the second
// test, and a reader passing share 0 fails the third.
bool SharingAllows(const FileObject& open, DWORD access, DWORD share) {
  if ((access & GENERIC_READ) && !(open.share & FILE_SHARE_READ)) return false;
  if ((access & GENERIC_WRITE) && !(open.share & FILE_SHARE_WRITE)) return false;
  if ((open.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
  if ((open.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
  return true;
}

// Test settings for WriteFile and SetEndOfFile. The first skip writes pass untouched; then each of
// count writes puts at most bytes and reports error. An error of ERROR_SUCCESS makes these short
// writes that still succeed. failExtend makes every SetEndOfFile fail until reset.
struct WriteFaults {
  int skip = 0;
  int count = 0;
  DWORD bytes = 0;
  DWORD error = 0;
  bool failExtend = false;
};
WriteFaults faults;
std::mutex faultsLock;

// The open file behind a handle (kept alive for the call), or null with ERROR_INVALID_HANDLE.
std::shared_ptr<FileObject> FindFile(HANDLE handle) {
  std::shared_ptr<FileObject> object = host::FindKernelObjectOf<FileObject>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace

// Replaces any earlier settings. Example: (1, 10, ERROR_DISK_FULL, false, 2) lets two writes
// through. The third, of 100 bytes, writes 10, reports 10 and fails with ERROR_DISK_FULL; later
// writes are normal.
void HostFailFileWrites(int count, DWORD bytesToWrite, DWORD error, bool failExtend, int skip) {
  std::lock_guard<std::mutex> guard(faultsLock);
  faults = WriteFaults{skip, count, bytesToWrite, error, failExtend};
}

void HostResetFileFaults() {
  std::lock_guard<std::mutex> guard(faultsLock);
  faults = WriteFaults{};
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES*,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  std::string posix;
  DWORD error = 0;
  if (!HostPosixPath(fileName, &posix, &error)) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC;
  bool wantsRead = desiredAccess & GENERIC_READ;
  bool wantsWrite = desiredAccess & GENERIC_WRITE;
  if (wantsWrite) {
    // A write past the process's file-size limit fails (ERROR_FILE_TOO_LARGE) instead of killing the process
    // half-way through a save, so the caller can keep the old file.
    static const bool sizeSignalIgnored = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeSignalIgnored;
  }
  flags |= wantsWrite ? (wantsRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Looked at before opening so that CREATE_ALWAYS and OPEN_ALWAYS can report ERROR_ALREADY_EXISTS
  // at the end.
  bool existed = access(posix.c_str(), F_OK) == 0;
  switch (creationDisposition) {
    case CREATE_NEW:
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case OPEN_EXISTING:
      break;
    // No O_TRUNC here or for CREATE_ALWAYS: truncation is done by ftruncate after the sharing
    // test.
    case TRUNCATE_EXISTING:
      if (!wantsWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  struct stat info;
  const bool found = stat(posix.c_str(), &info) == 0;
  bool folder = found && S_ISDIR(info.st_mode);
  // A pipe, a socket or a device is no file: opened, a pipe without a writer would hold the caller until one came,
  // and a read from a pipe or a device may never end. It is refused as a folder opened as a file is.
  if (found && !folder && !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (folder) {
    if (creationDisposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    // A folder is opened only read-only and only with FILE_FLAG_BACKUP_SEMANTICS. Its flags
    // replace the ones built above, which drops O_CREAT.
    if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || wantsWrite) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  }
  // The mode applies only when the open creates the file, and the umask still narrows it.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // Opened without waiting, so that an item that became a pipe since the look above is refused below rather than
  // waited on; a file is then read and written as usual.
  int fd = open(posix.c_str(), flags | O_NONBLOCK, mode);
  if (fd < 0) {
    // EEXIST comes from CREATE_NEW on an existing file, and is reported as ERROR_FILE_EXISTS
    // rather than the ERROR_ALREADY_EXISTS the general mapping gives.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : HostErrorFromErrno(errno, posix));
    return INVALID_HANDLE_VALUE;
  }
  struct stat opened;
  DWORD openError = ERROR_SUCCESS;
  // The type is checked again on the descriptor because the item may have changed since stat. Only
  // after that is O_NONBLOCK cleared, so reads and writes block as usual.
  if (fstat(fd, &opened) != 0) {
    openError = HostErrorFromErrno(errno, posix);
  } else if (!S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)) {
    openError = ERROR_ACCESS_DENIED;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    openError = HostErrorFromErrno(errno, posix);
  }
  if (openError != ERROR_SUCCESS) {
    close(fd);
    SetLastError(openError);
    return INVALID_HANDLE_VALUE;
  }
  auto object = std::make_shared<FileObject>();
  object->fd = fd;
  object->device = opened.st_dev;
  object->inode = opened.st_ino;
  object->access = desiredAccess;
  object->share = shareMode;
  object->folder = folder;
  object->posixPath = posix;
  {
    std::lock_guard<std::mutex> guard(OpenFilesLock());
    // Every open of the same device and inode is tested under a lock held until this open is
    // listed, so two opens at once cannot both pass.
    for (FileObject* open : OpenFiles()) {
      if (open->device == opened.st_dev && open->inode == opened.st_ino &&
          !SharingAllows(*open, desiredAccess, shareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
    }
    OpenFiles().push_back(object.get());
  }
  // A file open for writing carries a lock of its open file description, which other processes can see: what
  // one copy of the program writes is not deleted under it by another (DeleteFileA). A file system without locks
  // leaves the file unmarked.
  if (wantsWrite && !folder) {
    struct flock mark {};
    // An open file description lock must match the open: a read lock needs read access and a write
    // lock needs write access, so a handle opened for both takes a read lock.
    // HostFileHeldByAnotherWriter probes with a write lock, which either kind blocks.
    mark.l_type = wantsRead ? F_RDLCK : F_WRLCK;
    mark.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &mark);
  }
  // Truncation waits for the sharing test, so that a refused open leaves the file alone.
  if ((creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) && !folder &&
      ftruncate(fd, 0) != 0) {
    DWORD truncateError = HostErrorFromErrno(errno, posix);
    // Close also removes the object from the open list it has just joined, and closes the
    // descriptor.
    object->Close();
    SetLastError(truncateError);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = host::RegisterKernelObject(std::move(object));
  // Example: OPEN_ALWAYS succeeds with ERROR_ALREADY_EXISTS on a file that was already there, and
  // with ERROR_SUCCESS on a new file.
  bool reportsExisting = (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS) && existed;
  SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Tells whether another process holds an open file description lock on a regular file, such as the
// one CreateFileA places on files it opens for writing. Any open of the file in this process makes
// the answer false, since the probe would also see this process's own locks.
bool HostFileHeldByAnotherWriter(const std::string& posixPath) {
  struct stat info;
  if (lstat(posixPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  {
    std::lock_guard<std::mutex> guard(OpenFilesLock());
    for (FileObject* open : OpenFiles()) {
      if (open->device == info.st_dev && open->inode == info.st_ino) return false;
    }
  }
  // O_NOFOLLOW and O_NONBLOCK keep the probe from following a link put there after lstat, or from
  // waiting on a pipe.
  int fd = open(posixPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  // F_OFD_GETLK sets l_type to F_UNLCK when nothing would block a write lock on the whole file.
  const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, OVERLAPPED*) {
  // Zeroed first so every failure, including a bad handle, reports zero bytes.
  if (bytesRead != nullptr) *bytesRead = 0;
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return FALSE;
  if (!(object->access & GENERIC_READ) || object->folder) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  // Reads until the request is filled or the end of the file is reached, retrying on EINTR. On an
  // error, the bytes already read are still reported.
  while (done < bytesToRead) {
    ssize_t got = read(object->fd, bytes + done, bytesToRead - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      SetLastError(HostErrorFromErrno(errno, object->posixPath));
      if (bytesRead != nullptr) *bytesRead = done;
      return FALSE;
    }
    if (got == 0) break;  // the end of the file: a short count, as the system reports it
    done += static_cast<DWORD>(got);
  }
  if (bytesRead != nullptr) *bytesRead = done;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, OVERLAPPED*) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return FALSE;
  if (!(object->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD limit = bytesToWrite;
  DWORD injected = ERROR_SUCCESS;
  bool faulty = false;
  {
    std::lock_guard<std::mutex> guard(faultsLock);
    if (faults.skip > 0) {
      --faults.skip;
    } else if (faults.count > 0) {
      --faults.count;
      faulty = true;
      limit = std::min(limit, faults.bytes);
      injected = faults.error;
    }
  }
  DWORD done = 0;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Writes until the possibly capped count is put, retrying on EINTR.
  while (done < limit) {
    ssize_t put = write(object->fd, bytes + done, limit - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      SetLastError(HostErrorFromErrno(errno, object->posixPath));
      if (bytesWritten != nullptr) *bytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  if (bytesWritten != nullptr) *bytesWritten = done;
  // The injected error comes after the capped bytes were really written, so the file holds what
  // bytesWritten reports.
  if (faulty && injected != ERROR_SUCCESS) {
    SetLastError(injected);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // With distanceHigh, the two halves form one signed 64-bit distance; without it, the low 32 bits
  // are sign-extended. Example: distance 0x10 with high 1 gives 0x100000010, and distance -5 alone
  // gives -5.
  int64_t move = distanceHigh != nullptr
                     ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                            static_cast<uint32_t>(distance))
                     : static_cast<int64_t>(distance);
  int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  if (moveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Every method is turned into an absolute position and applied with one SEEK_SET lseek. That way
  // the negative test can run first and leave the position unchanged.
  off_t current = lseek(object->fd, 0, SEEK_CUR);
  off_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? current : 0;
  if (whence == SEEK_END) {
    struct stat info;
    if (fstat(object->fd, &info) != 0) {
      SetLastError(HostErrorFromErrno(errno, object->posixPath));
      return INVALID_SET_FILE_POINTER;
    }
    origin = info.st_size;
  }
  // Example: at position 3, FILE_CURRENT with -5 would reach -2, so the call fails with
  // ERROR_NEGATIVE_SEEK and does not move.
  if (move < 0 && origin + move < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t result = lseek(object->fd, origin + move, SEEK_SET);
  if (result < 0) {
    SetLastError(HostErrorFromErrno(errno, object->posixPath));
    return INVALID_SET_FILE_POINTER;
  }
  // The new position is split again: the high half goes back through distanceHigh and the low half
  // is the result.
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(result) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<uint64_t>(result) & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return FALSE;
  {
    std::lock_guard<std::mutex> guard(faultsLock);
    // The injected failure is checked before the access test, so it applies to any valid handle.
    if (faults.failExtend) {
      SetLastError(faults.error != ERROR_SUCCESS ? faults.error : ERROR_DISK_FULL);
      return FALSE;
    }
  }
  if (!(object->access & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Cuts or extends the file to the current position; an extension reads as zeros.
  off_t current = lseek(object->fd, 0, SEEK_CUR);
  if (current < 0 || ftruncate(object->fd, current) != 0) {
    SetLastError(HostErrorFromErrno(errno, object->posixPath));
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return INVALID_FILE_SIZE;
  struct stat info;
  if (fstat(object->fd, &info) != 0) {
    SetLastError(HostErrorFromErrno(errno, object->posixPath));
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return FALSE;
  // Devices and pipes cannot be synchronised; there is nothing to flush for them.
  if (fsync(object->fd) != 0 && errno != EINVAL && errno != EROFS) {
    SetLastError(HostErrorFromErrno(errno, object->posixPath));
    return FALSE;
  }
  // On success the last error is left as it was.
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  std::shared_ptr<FileObject> object = FindFile(file);
  if (!object) return FALSE;
  struct stat info;
  if (fstat(object->fd, &info) != 0) {
    SetLastError(HostErrorFromErrno(errno, object->posixPath));
    return FALSE;
  }
  // The last path component decides the hidden attribute.
  size_t slash = object->posixPath.find_last_of('/');
  std::string name = slash == std::string::npos ? object->posixPath : object->posixPath.substr(slash + 1);
  information->dwFileAttributes = HostAttributesOf(info, object->posixPath, name);
  information->ftCreationTime = HostCreationTime(object->posixPath, info);
  information->ftLastAccessTime = HostFileTime(info.st_atim);
  information->ftLastWriteTime = HostFileTime(info.st_mtim);
  uint64_t device = static_cast<uint64_t>(info.st_dev);
  // The 64-bit device number is folded into 32 bits by XORing its halves.
  information->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  uint64_t size = static_cast<uint64_t>(info.st_size);
  information->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  information->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  information->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  uint64_t inode = static_cast<uint64_t>(info.st_ino);
  // The inode serves as the file index, so two handles to one file report the same index and
  // volume.
  information->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
  information->nFileIndexLow = static_cast<DWORD>(inode & 0xFFFFFFFFu);
  return TRUE;
}
