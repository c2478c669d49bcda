// The host file calls: paths, the case-insensitive fallback, sorted listings, creation rules, sharing, file
// pointers, special folders and file times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/files.h"
#include "host/testing_files.h"
#include "tests/support/temp_folder.h"

namespace {

// Fixture for the file tests: each test runs with the process's working folder set to its own
// temporary folder, so relative Windows paths resolve inside it. GoogleTest runs TearDown before
// the members are destroyed, so the process leaves `temp_` before that folder goes away.
class HostFiles : public ::testing::Test {
 protected:
  // The working folder is saved first so that TearDown can return to it, even after a test has
  // moved it, as SetCurrentDirectoryA("C:\\") below does.
  void SetUp() override {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
    savedFolder_ = buffer;
    ASSERT_EQ(chdir(temp_.Posix().c_str()), 0);
  }
  // Injected file faults are reset before the ASSERT below, because a failing ASSERT returns at
  // once; a fault left set would reach the next test's writes.
  void TearDown() override {
    HostResetFileFaults();
    ASSERT_EQ(chdir(savedFolder_.c_str()), 0);
  }

  // Gives the names in the order FindFirstFileA and FindNextFileA return them, with no sorting of
  // its own, so the tests see the host's order. A pattern that matches nothing gives an empty
  // vector.
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    // The error is read straight after FindNextFileA fails and before FindClose, which could
    // change it. Running out of names must end the loop, not some other failure.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
  }

  TempFolder temp_;
  std::string savedFolder_;
};

TEST_F(HostFiles, FullPathNamesFollowTheOneDriveRules) {
  struct Case {
    const char* input;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a//b/./c/../d", "C:\\a\\b\\d"},
      {"C:\\", "C:\\"},
      {"\\x\\..\\..\\y", "C:\\y"},
      {"C:\\a\\", "C:\\a\\"},
      {"rel\\name", temp_.Windows() + "\\rel\\name"},
      {"..", temp_.Windows().substr(0, temp_.Windows().find_last_of('\\'))},
  };
  // Worked example: "c:/a//b/./c/../d" has its drive letter upper-cased and its slashes turned
  // into backslashes. The doubled separator and "." are dropped, and "c/.." cancels, which gives
  // C:\a\b\d. In "\x\..\..\y" the second ".." stays at the root, and the rooted path with no drive
  // takes C:.
  for (const Case& c : cases) {
    char buffer[MAX_PATH];
    DWORD length = GetFullPathNameA(c.input, sizeof(buffer), buffer, nullptr);
    EXPECT_EQ(std::string(buffer), c.expected) << c.input;
    EXPECT_EQ(length, c.expected.size()) << c.input;
  }
  // "C:\abcdef" is 9 characters. With too small a buffer the call returns the size needed counting
  // the terminator, 10, while a successful call returns the length without it.
  char small[4];
  EXPECT_EQ(GetFullPathNameA("C:\\abcdef", sizeof(small), small, nullptr), 10u);
  char buffer[MAX_PATH];
  // Only C: exists, so a path on D: gives 0 and ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFullPathNameA("D:\\x", sizeof(buffer), buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(HostFiles, NamesFallBackToACaseInsensitiveMatch) {
  temp_.WriteFile("Data/Sub/File.TXT", "hello");
  // Every part of the path differs in case from the files on disk. Each part is matched without
  // regard to case when the exact name is missing.
  HANDLE file = CreateFileA(temp_.WindowsPath("data/SUB/file.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char bytes[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(file, bytes, sizeof(bytes), &got, nullptr));
  EXPECT_EQ(std::string(bytes, got), "hello");
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(GetFileAttributesA(temp_.WindowsPath("DATA").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            FILE_ATTRIBUTE_DIRECTORY);
  // A missing last part gives ERROR_FILE_NOT_FOUND, while a missing folder earlier in the path
  // gives ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA(temp_.WindowsPath("data/missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA(temp_.WindowsPath("nowhere/missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(HostFiles, ListingsAreSortedByLowerCasedNameWhateverTheDiskOrder) {
  for (const char* name : {"b", "A.txt", "c", "_u", "Ba", "noext"}) temp_.WriteFile(name, "");
  // Names are compared lower-cased. "_u" (0x5F) comes before "a.txt" (0x61), though unlowered "A"
  // (0x41) would sort first. "b" comes before "ba" as its prefix. "*.*" also matches "noext",
  // which has no dot.
  std::vector<std::string> expected = {".", "..", "_u", "A.txt", "b", "Ba", "c", "noext"};
  EXPECT_EQ(List(temp_.WindowsPath("*.*")), expected);
  EXPECT_EQ(List(temp_.WindowsPath("*.TXT")), std::vector<std::string>{"A.txt"});
  EXPECT_EQ(List(temp_.WindowsPath("b")), std::vector<std::string>{"b"});
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA(temp_.WindowsPath("*.zip").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The root itself, given as a pattern, yields no entry.
  EXPECT_EQ(FindFirstFileA("C:\\", &data), INVALID_HANDLE_VALUE);
}

TEST_F(HostFiles, CreateNewRefusesAnExistingFileAndLeavesItAlone) {
  temp_.WriteFile("keep.bin", "old bytes");
  // CREATE_NEW on an existing file fails with ERROR_FILE_EXISTS and does not touch its bytes.
  // Making a folder over the same name gives a different error, ERROR_ALREADY_EXISTS.
  HANDLE file = CreateFileA(temp_.WindowsPath("keep.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(temp_.ReadFile("keep.bin"), "old bytes");
  EXPECT_FALSE(CreateDirectoryA(temp_.WindowsPath("keep.bin").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

// A pipe is told apart by its attributes and never opened, for reading or writing: a pipe without a writer (or a
// reader) would hold the opener until one came.
TEST_F(HostFiles, PipesAreDevicesAndAreNeverOpened) {
  ASSERT_EQ(mkfifo(temp_.PosixPath("pipe").c_str(), 0600), 0);
  const std::string path = temp_.WindowsPath("pipe");
  const DWORD attributes = GetFileAttributesA(path.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_DIRECTORY), FILE_ATTRIBUTE_DEVICE);
  // All nine pairs of access and disposition are refused with ERROR_ACCESS_DENIED, so no pair
  // reaches a call that could block on the pipe.
  for (DWORD access : {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE}) {
    for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS}) {
      EXPECT_EQ(CreateFileA(path.c_str(), access, 0, nullptr, disposition, 0, nullptr), INVALID_HANDLE_VALUE)
          << access << " " << disposition;
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << access << " " << disposition;
    }
  }
  temp_.WriteFile("file", "x");
  // A plain file lacks the device bit, so the bit above marks the pipe and is not set on every
  // entry.
  EXPECT_EQ(GetFileAttributesA(temp_.WindowsPath("file").c_str()) & FILE_ATTRIBUTE_DEVICE, 0u);
}

// A symbolic link that cannot be followed is there but is no file. One that loops is refused with its own error,
// also on a path through it; one that leads to a missing file is refused as the missing file is.
TEST_F(HostFiles, LinksThatCannotBeFollowedAreNoFiles) {
  // "loop" points to itself through the relative target "loop" in the same folder. "dangling"
  // points to "gone", which is never created.
  ASSERT_EQ(symlink("loop", temp_.PosixPath("loop").c_str()), 0);
  ASSERT_EQ(symlink("gone", temp_.PosixPath("dangling").c_str()), 0);
  struct Case {
    const char* name;
    DWORD error;
  } cases[] = {{"loop", ERROR_CANT_RESOLVE_FILENAME},
               {"loop\\inner", ERROR_CANT_RESOLVE_FILENAME},
               {"dangling", ERROR_FILE_NOT_FOUND}};
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFileA(temp_.WindowsPath(c.name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          0, nullptr),
              INVALID_HANDLE_VALUE)
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // Both links still have attributes, so they exist, and they are reported as devices rather than
  // as folders.
  for (const char* name : {"loop", "dangling"}) {
    const DWORD attributes = GetFileAttributesA(temp_.WindowsPath(name).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_DIRECTORY), FILE_ATTRIBUTE_DEVICE) << name;
  }
}

TEST_F(HostFiles, SharingRulesRefuseConflictingOpens) {
  temp_.WriteFile("shared", "x");
  std::string path = temp_.WindowsPath("shared");
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The second reader is allowed because both handles share reading. The writer is refused because
  // neither open handle shares writing.
  HANDLE second = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(temp_.ReadFile("shared"), "x");  // the refused truncation never happened
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(second));
  // Closing a handle a second time fails.
  EXPECT_FALSE(CloseHandle(second));
}

TEST_F(HostFiles, FilePointerSizeAndEndOfFile) {
  HANDLE file = CreateFileA(temp_.WindowsPath("sized").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Moving the pointer to 100 and calling SetEndOfFile grows the empty file to 100 bytes. FILE_END
  // with -10 gives 90.
  EXPECT_EQ(SetFilePointer(file, 100, nullptr, FILE_BEGIN), 100u);
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 100u);
  EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_END), 90u);
  // 90 - 200 would be -110, so the seek fails. The pointer stays at 90, which is why the 20-byte
  // write below leaves the size at 90 + 20 = 110.
  EXPECT_EQ(SetFilePointer(file, -200, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abcdefghijklmnopqrst", 20, &written, nullptr));
  EXPECT_EQ(written, 20u);
  EXPECT_EQ(GetFileSize(file, nullptr), 110u);
  char bytes[4];
  // got starts at 99 so that the check below shows the read set it to 0.
  DWORD got = 99;
  EXPECT_TRUE(ReadFile(file, bytes, sizeof(bytes), &got, nullptr));
  EXPECT_EQ(got, 0u);  // at the end: success with nothing read
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(HostFiles, InjectedWriteFaultsGiveShortCountsAndErrors) {
  HANDLE file = CreateFileA(temp_.WindowsPath("faulty").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // From the outcome: the first write stops after 3 of its 6 bytes and fails with ERROR_DISK_FULL.
  // The next write is whole and continues from those 3 bytes, which gives "abcxyz".
  HostFailFileWrites(1, 3, ERROR_DISK_FULL, false);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(file, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(WriteFile(file, "xyz", 3, &written, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(temp_.ReadFile("faulty"), "abcxyz");
}

TEST_F(HostFiles, FoldersAreMadeRemovedAndTold) {
  EXPECT_TRUE(CreateDirectoryA(temp_.WindowsPath("made").c_str(), nullptr));
  // A missing parent folder gives ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryA(temp_.WindowsPath("no/such").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  temp_.WriteFile("made/inner", "");
  EXPECT_FALSE(RemoveDirectoryA(temp_.WindowsPath("made").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileA(temp_.WindowsPath("made").c_str()));
  // DeleteFileA refuses a folder, but finds the file through a path whose every part differs in
  // case. Once the folder is empty it can be removed.
  EXPECT_TRUE(DeleteFileA(temp_.WindowsPath("MADE/INNER").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(temp_.WindowsPath("made").c_str()));
  EXPECT_FALSE(temp_.Exists("made"));

  EXPECT_TRUE(SetCurrentDirectoryA("C:\\"));
  char buffer[MAX_PATH];
  // 3 is the length of "C:\" without its terminator.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), 3u);
  EXPECT_STREQ(buffer, "C:\\");
}

TEST_F(HostFiles, FolderIdentityComesFromTheOpenedFolder) {
  ASSERT_TRUE(CreateDirectoryA(temp_.WindowsPath("one").c_str(), nullptr));
  ASSERT_EQ(symlink(temp_.PosixPath("one").c_str(), temp_.PosixPath("link").c_str()), 0);
  // A folder's identity is its volume serial number joined with the low half of its file index.
  // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS.
  auto identity = [&](const char* name) {
    HANDLE folder = CreateFileA(temp_.WindowsPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION info = {};
    EXPECT_TRUE(GetFileInformationByHandle(folder, &info));
    CloseHandle(folder);
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexLow);
  };
  // The link and the folder it points to report one identity.
  EXPECT_EQ(identity("one"), identity("link"));
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder is not opened, and the call fails with
  // ERROR_ACCESS_DENIED.
  EXPECT_EQ(CreateFileA(temp_.WindowsPath("one").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(HostFiles, SpecialFoldersLiveUnderTheRelocatedHome) {
  char path[MAX_PATH];
  std::string home = temp_.WindowsPath("home");
  // CSIDL_FLAG_CREATE makes the folder. The check of "home/documents" below shows it exists on
  // disk afterwards.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), home + "\\data");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), home + "\\documents");
  EXPECT_TRUE(temp_.Exists("home/documents"));
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_INTERNET_CACHE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), home + "\\cache");
  EXPECT_EQ(GetWindowsDirectoryA(path, sizeof(path)), (home + "\\config").size());
  EXPECT_EQ(std::string(path), home + "\\config");
  // The temporary path keeps its trailing backslash, and the returned length counts it.
  EXPECT_EQ(GetTempPathA(sizeof(path), path), (home + "\\temp\\").size());
  EXPECT_EQ(std::string(path), home + "\\temp\\");

  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // A size of 2 is too small. The call fails and sets size to the length needed, counting the
  // terminator.
  DWORD size = 2;
  EXPECT_FALSE(GetUserProfileDirectoryA(token, path, &size));
  EXPECT_EQ(size, home.size() + 1);
  size = sizeof(path);
  EXPECT_TRUE(GetUserProfileDirectoryA(token, path, &size));
  EXPECT_EQ(std::string(path), home);
  EXPECT_TRUE(CloseHandle(token));

  // The special-folder calls are found by name, as callers look them up.
  EXPECT_NE(GetProcAddress(GetModuleHandleA("shell32.dll"), "SHGetFolderPathA"), nullptr);
  // Module names are found without their extension and in upper case alike.
  EXPECT_NE(GetProcAddress(GetModuleHandleA("advapi32"), "OpenProcessToken"), nullptr);
  EXPECT_NE(GetProcAddress(GetModuleHandleA("USERENV.DLL"), "GetUserProfileDirectoryA"), nullptr);
}

TEST_F(HostFiles, OneDriveWithItsVolume) {
  // Bit 0 stands for A:, so 1 << 2 is C: alone.
  EXPECT_EQ(GetLogicalDrives(), 1u << 2);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
  char label[32];
  EXPECT_TRUE(GetVolumeInformationA("C:\\", label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(GetVolumeInformationA("A:\\", label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0));
  // SetErrorMode returns the mode it replaces, so the second call gives back what the first one
  // set.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(old), SEM_FAILCRITICALERRORS);
  char program[MAX_PATH];
  EXPECT_GT(GetModuleFileNameA(nullptr, program, sizeof(program)), 3u);
  EXPECT_EQ(std::string(program, 3), "C:\\");
}

// Ticks are 100-nanosecond steps from 1601-01-01, converted with no time-zone shift.
TEST(HostFileTimes, ConvertToCalendarTimeWithoutTimeZone) {
  struct Case {
    uint64_t ticks;
    SYSTEMTIME expected;
  };
  // The initializers follow SYSTEMTIME's field order: year, month, day of week, day. 0 is
  // 1601-01-01, a Monday (1). 116444736000000000 is 1970-01-01, a Thursday (4). Adding 951782400
  // seconds reaches 2000-02-29, a Tuesday, and 45296789 ms is 12:34:56.789.
  const Case cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {116444736000000000ull + (951782400ull - 0) * 10000000ull + 45296789ull * 10000ull,
       {2000, 2, 2, 29, 12, 34, 56, 789}},
  };
  for (const Case& c : cases) {
    // The 64-bit count is split into its low and high 32-bit halves, in that order.
    FILETIME time = {static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
    SYSTEMTIME out = {};
    ASSERT_TRUE(FileTimeToSystemTime(&time, &out));
    EXPECT_EQ(out.wYear, c.expected.wYear);
    EXPECT_EQ(out.wMonth, c.expected.wMonth);
    EXPECT_EQ(out.wDay, c.expected.wDay);
    EXPECT_EQ(out.wDayOfWeek, c.expected.wDayOfWeek);
    EXPECT_EQ(out.wHour, c.expected.wHour);
    EXPECT_EQ(out.wMinute, c.expected.wMinute);
    EXPECT_EQ(out.wSecond, c.expected.wSecond);
    EXPECT_EQ(out.wMilliseconds, c.expected.wMilliseconds);
  }
}

}  // namespace
