// Path translation between the one-drive Windows view and POSIX, sorted listings and error numbers.
#include "host_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/files.h"

namespace {

// Both backslash and slash separate names in a Windows path.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// ASCII only: other bytes, such as those of UTF-8 names, compare as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string LowerCopy(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// The process's current folder as a Windows path.
std::string CurrentWindowsFolder() {
  // The buffer doubles while getcwd reports ERANGE. Any other failure, such as a removed current
  // folder, falls back to the root.
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "C:\\";
    buffer.resize(buffer.size() * 2);
  }
  return HostWindowsFromPosix(buffer.c_str());
}

// The longest Windows path the file calls accept (the terminator makes MAX_PATH).
constexpr size_t kLongestPath = MAX_PATH - 1;

}  // namespace

bool HostFullWindowsPath(const char* path, std::string* full, DWORD* error) {
  std::string text = path != nullptr ? path : "";
  if (text.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  std::string rest;
  std::string base;
  if (text.size() >= 2 && text[1] == ':') {
    // Clearing 0x20 uppercases an ASCII letter, so "c:" is accepted too.
    char drive = static_cast<char>(text[0] & ~0x20);
    if (drive != 'C') {
      *error = ERROR_PATH_NOT_FOUND;
      return false;
    }
    rest = text.substr(2);
    // "C:name" is relative to the drive's current folder, which is the process's current folder.
    base = (!rest.empty() && IsSeparator(rest[0])) ? "C:\\" : CurrentWindowsFolder();
  } else if (IsSeparator(text[0])) {
    base = "C:\\";
    rest = text;
  } else {
    base = CurrentWindowsFolder();
    rest = text;
  }
  std::vector<std::string> names;
  // After each name, i is set to its backslash and the loop's increment steps past it.
  for (size_t i = 3; i <= base.size(); ++i) {  // the base is already clean: split it after "C:\"
    size_t end = base.find('\\', i);
    if (end == std::string::npos) end = base.size();
    if (end > i) names.push_back(base.substr(i, end - i));
    i = end;
  }
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = i;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string name = rest.substr(i, end - i);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    i = end + 1;
  }
  std::string result = "C:";
  for (const std::string& name : names) result += "\\" + name;
  // The root, or a path that ended in a separator, ends in a backslash.
  if (names.empty() || IsSeparator(text.back())) result += "\\";
  *full = result;
  return true;
}

// Each name is first tried as typed. If lstat finds nothing, the folder's listing so far is
// searched without case and the first match in sorted order is used. With no match, the name stays
// as typed, so a later open reports it missing or creates it. Example: C:\Home\U on a system with
// /home/u gives /home/u.
bool HostPosixPath(const char* path, std::string* posix, DWORD* error) {
  std::string full;
  if (!HostFullWindowsPath(path, &full, error)) return false;
  // The length limit is on the full Windows path, before any case lookup.
  if (full.size() > kLongestPath) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  std::string result;
  size_t i = 3;
  while (i < full.size()) {
    size_t end = full.find('\\', i);
    if (end == std::string::npos) end = full.size();
    std::string name = full.substr(i, end - i);
    i = end + 1;
    if (name.empty()) continue;
    std::string candidate = result + "/" + name;
    struct stat info;
    if (lstat(candidate.c_str(), &info) != 0) {
      std::vector<std::string> names;
      if (HostSortedNames(result.empty() ? "/" : result, &names)) {
        for (const std::string& other : names) {
          if (EqualNoCase(other, name)) {
            candidate = result + "/" + other;
            break;
          }
        }
      }
    }
    result = candidate;
  }
  *posix = result.empty() ? "/" : result;
  return true;
}

std::string HostWindowsFromPosix(const std::string& posix) {
  std::string result = "C:";
  for (char c : posix) result += (c == '/') ? '\\' : c;
  if (result.size() == 2) result += '\\';
  while (result.size() > 3 && result.back() == '\\') result.pop_back();
  return result;
}

bool HostSortedNames(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names->push_back(name);
  }
  closedir(dir);
  // Ordered without case, with ties broken byte by byte so the order is total: "a" comes before
  // "B", and "A" before "a".
  std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
    std::string la = LowerCopy(a);
    std::string lb = LowerCopy(b);
    return la != lb ? la < lb : a < b;
  });
  return true;
}

DWORD HostErrorFromErrno(int error, const std::string& posixPath) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT: {
      // ENOENT is split by the parent: a missing item in an existing folder is
      // ERROR_FILE_NOT_FOUND, and a missing folder on the way is ERROR_PATH_NOT_FOUND. Example:
      // "/a/b" with no /a gives the latter, and a name right under the root checks "/".
      size_t slash = posixPath.find_last_of('/');
      std::string parent = (slash == std::string::npos || slash == 0) ? "/" : posixPath.substr(0, slash);
      struct stat info;
      return (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                          : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    // A symbolic link that leads back to itself, or through too many others: the item is there, but what it
    // stands for cannot be reached.
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_BUSY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EFBIG:  // the process's file-size limit, or the file system's largest file: the disk may have room
      return ERROR_FILE_TOO_LARGE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ESPIPE:
      return ERROR_SEEK_ON_DEVICE;
    case ENODEV:
    case ENXIO:
      return ERROR_DEV_NOT_EXIST;
    default:
      return ERROR_GEN_FAILURE;
  }
}

DWORD HostAttributesOf(const struct stat& info, const std::string& posixPath, const std::string& name) {
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if ((info.st_mode & 0222) == 0 || access(posixPath.c_str(), W_OK) != 0) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  // A name starting with a dot is hidden; "." and ".." are not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (!S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_ARCHIVE;
  // Anything that is neither a folder nor a regular file counts as a device.
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) attributes |= FILE_ATTRIBUTE_DEVICE;
  return attributes;
}

FILETIME HostFileTime(const struct timespec& time) {
  // 100-nanosecond steps since 1 January 1601.
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  // Example: tv_sec 0 gives 116444736000000000 ticks; times before 1601 are clamped to zero.
  int64_t ticks = (static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  FILETIME result;
  result.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  result.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return result;
}

FILETIME HostCreationTime(const std::string& posixPath, const struct stat& info) {
  struct statx extended;
  // Uses the birth time when the file system reports one, and otherwise the last write time. statx
  // follows a symbolic link here.
  if (statx(AT_FDCWD, posixPath.c_str(), 0, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME)) {
    struct timespec birth;
    birth.tv_sec = extended.stx_btime.tv_sec;
    birth.tv_nsec = extended.stx_btime.tv_nsec;
    return HostFileTime(birth);
  }
  return HostFileTime(info.st_mtim);
}

// When the buffer is null or too small, the result is the size needed including the terminator;
// otherwise it is the length without it. Example: "C:\a" into 4 bytes returns 5, and into 5 bytes
// it is copied and returns 4.
DWORD HostCopyPathOut(const std::string& text, char* buffer, DWORD size) {
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

bool HostMakeFolders(const std::string& posix) {
  // Each prefix ending at a slash, then the whole path, is made in turn, passing over ones that
  // already exist. Example: "/a/b" makes "/a" then "/a/b".
  for (size_t i = 1; i <= posix.size(); ++i) {
    if (i == posix.size() || posix[i] == '/') {
      std::string prefix = posix.substr(0, i);
      if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat info;
  // A file in the way also gives EEXIST, so the end is checked to be a folder.
  return stat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
