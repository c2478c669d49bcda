// File references: path text, resolving on disk and into containers, parents, special folders, volumes,
// listings, creation, information, file types and the error map.
#include "platform/core/file_ref.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/files.h"
#include "platform/core/platform_stream.h"
#include "tests/support/temp_folder.h"

namespace {

// Renders a reference's path text into a 1024-byte buffer and returns it as a string. A failed
// GetPathText is recorded as a non-fatal failure, so the calling test keeps running.
std::string PathText(PlatformHandle* ref) {
  char text[1024];
  EXPECT_EQ(FileRef::GetPathText(ref, text, sizeof(text)), kPlatformNoError);
  return text;
}

// A reference to the test's temporary folder.
class FileRefs : public ::testing::Test {
 protected:
  // Builds the base reference from the temporary folder's POSIX path on drive 'c'. The tests
  // expect its path text to start with "C:", so the drive letter shows upper-case whichever case
  // is given. An ASSERT here stops the test before its body runs.
  void SetUp() override {
    base_ = FileRef::New();
    ASSERT_NE(base_, nullptr);
    ASSERT_EQ(FileRef::SetFromDrivePath(base_, 'c', temp_.Posix().c_str()), kPlatformNoError);
  }
  // TearDown runs before the members are destroyed, so base_ is released while temp_ still holds
  // the folder.
  void TearDown() override { FileRef::Dispose(AsFolderRef(base_)); }

  // Resolves `text` from the base into a new reference (null on failure, with the error).
  PlatformHandle* ResolveText(const char* text, PlatformError* error) {
    // Starts null, so a Resolve that fails without touching the output still makes this return
    // null.
    PlatformHandle* out = nullptr;
    *error = FileRef::Resolve(base_, AsFolderRef(text), &out);
    return out;
  }

  TempFolder temp_;
  PlatformHandle* base_ = nullptr;
};

// DecodePathSegment writes a length-prefixed name: name[0] holds the byte count and the bytes
// follow, which is why the check reads from name + 1 for name[0] bytes. In these cases only a "%"
// followed by two hexadecimal digits is decoded, and a raw ":" or "\" or a decoded NUL is refused.
TEST(PathTextSegments, DecodeEscapesAndRefuseSeparators) {
  struct Case {
    const char* text;
    PlatformError error;
    std::string decoded;
  };
  const Case cases[] = {
      {"plain", kPlatformNoError, "plain"},
      {"a%2Fb", kPlatformNoError, "a/b"},
      {"%41%62c", kPlatformNoError, "Abc"},
      {"a%3Ab", kPlatformNoError, "a%3Ab"},   // ":" is never produced by an escape
      {"a%5cb", kPlatformNoError, "a%5cb"},   // nor "\"
      {"a%zzb", kPlatformNoError, "a%zzb"},   // not hexadecimal: an ordinary "%"
      {"end%4", kPlatformNoError, "end%4"},   // too short to be an escape
      {"a:b", kPlatformErrBadFileName, ""},
      {"a\\b", kPlatformErrBadFileName, ""},
      {"nul%00", kPlatformErrBadFileName, ""},
  };
  for (const Case& c : cases) {
    uint8_t name[256];
    PlatformError error = DecodePathSegment(c.text, std::strlen(c.text), name);
    EXPECT_EQ(error, c.error) << c.text;
    if (error == kPlatformNoError) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.decoded);
    }
  }
  // 255 bytes is the most a one-byte count can hold, so 255 decodes and 256 is refused.
  std::string longest(255, 'x');
  uint8_t name[256];
  EXPECT_EQ(DecodePathSegment(longest.c_str(), longest.size(), name), kPlatformNoError);
  longest += 'x';
  EXPECT_EQ(DecodePathSegment(longest.c_str(), longest.size(), name), kPlatformErrBadFileName);
}

TEST(PathTextSegments, EscapingRoundTrips) {
  // The raw name holds an embedded NUL, so it is built by concatenation and passed with
  // raw.size(), as strlen would stop at the NUL.
  const std::string raw = std::string("a/b%c:d\\e\tf\rg\nh") + '\0' + "i";
  char escaped[256];
  EscapePathName(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), escaped, sizeof(escaped));
  // Separators, "%", ":", "\", control characters and NUL each become "%" and two upper-case
  // hexadecimal digits; other bytes pass through unchanged.
  EXPECT_STREQ(escaped, "a%2Fb%25c%3Ad%5Ce%09f%0Dg%0Ah%00i");
  uint8_t back[256];
  // ":" and "\" escapes are refused on the way back in, as a name may never hold them.
  EXPECT_EQ(DecodePathSegment("a%2Fb%25c", 9, back), kPlatformNoError);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "a/b%c");
}

TEST_F(FileRefs, PathTextResolvesFoldersAndIgnoresDoubledSlashes) {
  temp_.WriteFile("Data/Maps/town.txt", "x");
  const std::string expected = "C:" + temp_.Posix() + "/Data/Maps";
  // Doubled slashes, a trailing slash, "." and ".." all resolve to the same path text, which has
  // no trailing slash.
  for (const char* text : {"Data/Maps", "Data//Maps/", "./Data/Maps/../Maps", "Data/Maps/"}) {
    PlatformError error;
    PlatformHandle* ref = ResolveText(text, &error);
    ASSERT_EQ(error, kPlatformNoError) << text;
    EXPECT_EQ(PathText(ref), expected) << text;
    FileRef::Dispose(AsFolderRef(ref));
  }
  // Letter case does not matter for finding an item; the reference keeps the names as written.
  PlatformError caseError;
  PlatformHandle* anyCase = ResolveText("data/MAPS/TOWN.TXT", &caseError);
  ASSERT_EQ(caseError, kPlatformNoError);
  EXPECT_TRUE(FileRef::Exists(anyCase));
  FileRef::Dispose(AsFolderRef(anyCase));
  // Each of these leading volume forms is taken as drive C, so the rest of the text is read as an
  // absolute path rather than one under the base.
  for (const std::string& volume : {std::string("/C"), std::string("/system"), std::string("//c/")}) {
    PlatformError error;
    std::string text = volume + temp_.Posix() + "/Data";
    PlatformHandle* ref = ResolveText(text.c_str(), &error);
    ASSERT_EQ(error, kPlatformNoError) << text;
    EXPECT_EQ(PathText(ref), "C:" + temp_.Posix() + "/Data");
    FileRef::Dispose(AsFolderRef(ref));
  }
}

// Each failure must return null and the mapped error, give the same error with no output pointer,
// and leave base_'s path as it was.
TEST_F(FileRefs, FailedResolvesGiveTheMappedErrorAndLeaveTheBase) {
  temp_.WriteFile("Data/file.txt", "x");
  struct Case {
    const char* text;
    PlatformError error;
  };
  // A 255-byte name passes the segment limit tested above, so this failure comes from the length
  // of the whole path.
  const std::string tooLong = "Data/" + std::string(255, 'n');  // the path would pass 259 bytes: never cut
  const Case cases[] = {
      {"Data/none", kPlatformErrFileNotFound},
      {"none/deeper", kPlatformErrFileNotFound},
      {"Da:ta", kPlatformErrBadFileName},
      {"/NOVOLUME/x", kPlatformErrPathNotFound},
      {tooLong.c_str(), kPlatformErrFile},
  };
  const std::string before = PathText(base_);
  for (const Case& c : cases) {
    PlatformError error;
    EXPECT_EQ(ResolveText(c.text, &error), nullptr);
    EXPECT_EQ(error, c.error) << c.text;
    // With no output pointer, Resolve works on base_ itself, as the kFolderParent calls further
    // down show. The next check therefore proves that a failed resolve leaves the base unchanged.
    EXPECT_EQ(FileRef::Resolve(base_, AsFolderRef(c.text), nullptr), c.error) << c.text;
    EXPECT_EQ(PathText(base_), before);
  }
}

// Once a name reaches an existing file, the names after it are kept as components instead of being
// looked up on disk. The escaped name keeps its "%2F" form in the path text.
TEST_F(FileRefs, NamesAfterAFileBecomeComponents) {
  temp_.WriteFile("box.chk", "not opened by resolving");
  PlatformError error;
  PlatformHandle* ref = ResolveText("box.chk/inner%2Fname/leaf", &error);
  ASSERT_EQ(error, kPlatformNoError);
  EXPECT_TRUE(FileRef::HasComponents(ref));
  EXPECT_EQ(PathText(ref), "C:" + temp_.Posix() + "/box.chk/inner%2Fname/leaf");
  char popped[256];
  // PopComponent removes the last component and hands it back as C text. The first parent step
  // then drops "inner%2Fname", and the second steps from box.chk to the folder holding it.
  EXPECT_EQ(FileRef::PopComponent(ref, popped), kPlatformNoError);
  EXPECT_STREQ(popped, "leaf");
  EXPECT_EQ(FileRef::Resolve(ref, kFolderParent, nullptr), kPlatformNoError);
  EXPECT_EQ(PathText(ref), "C:" + temp_.Posix() + "/box.chk");
  EXPECT_EQ(FileRef::Resolve(ref, kFolderParent, nullptr), kPlatformNoError);
  EXPECT_EQ(PathText(ref), "C:" + temp_.Posix());
  FileRef::Dispose(AsFolderRef(ref));
}

// Register puts the reference on a list that IsValid consults. Registering twice still leaves one
// entry, so the single Dispose at the end is enough for IsValid to turn false.
TEST_F(FileRefs, RegisteredReferencesResolveAsThemselves) {
  temp_.WriteFile("Data/x", "");
  PlatformError error;
  PlatformHandle* data = ResolveText("Data", &error);
  ASSERT_EQ(error, kPlatformNoError);
  ASSERT_EQ(FileRef::Register(data), kPlatformNoError);
  ASSERT_EQ(FileRef::Register(data), kPlatformNoError);  // listed once: the list stays a list
  EXPECT_TRUE(FileRef::IsValid(AsFolderRef(data)));
  EXPECT_EQ(FileRef::Resolve(data, AsFolderRef(data), nullptr), kPlatformNoError);  // onto itself
  EXPECT_EQ(PathText(data), "C:" + temp_.Posix() + "/Data");
  PlatformHandle* copy = nullptr;
  // A registered reference passed as the folder argument gives a copy of its own path, not a path
  // under base_.
  ASSERT_EQ(FileRef::Resolve(base_, AsFolderRef(data), &copy), kPlatformNoError);
  EXPECT_EQ(PathText(copy), PathText(data));
  EXPECT_FALSE(FileRef::IsValid(AsFolderRef(copy)));  // a result is not registered
  // Empty text resolves to the reference unchanged.
  ASSERT_EQ(FileRef::Resolve(copy, AsFolderRef(""), nullptr), kPlatformNoError);
  EXPECT_EQ(PathText(copy), PathText(data));
  FileRef::Dispose(AsFolderRef(copy));
  FileRef::Dispose(AsFolderRef(data));
  EXPECT_FALSE(FileRef::IsValid(AsFolderRef(data)));
}

TEST_F(FileRefs, AnEmptyComponentIsRefusedAndTheChainKept) {
  PlatformHandle* ref = nullptr;
  // kFolderBase gives a copy of the base. The refused empty name (count 0) neither drops the "a"
  // pushed before it nor blocks the "b" pushed after.
  ASSERT_EQ(FileRef::Resolve(base_, kFolderBase, &ref), kPlatformNoError);
  const uint8_t a[] = {1, 'a'};
  const uint8_t empty[] = {0};
  const uint8_t b[] = {1, 'b'};
  EXPECT_EQ(FileRef::PushComponent(ref, a), kPlatformNoError);
  EXPECT_EQ(FileRef::PushComponent(ref, empty), kPlatformErrBadFileName);
  EXPECT_EQ(FileRef::PushComponent(ref, b), kPlatformNoError);
  EXPECT_EQ(PathText(ref), "C:" + temp_.Posix() + "/a/b");
  FileRef::Dispose(AsFolderRef(ref));
}

TEST_F(FileRefs, ParentsStopAtTheRoot) {
  PlatformHandle* ref = FileRef::New();
  // Backslash separators and an upper-case drive letter are accepted. GetParent moves the
  // reference up one level and writes the name it left as a length-prefixed name. At "C:/" both
  // GetParent and the parent resolve fail with path-not-found.
  ASSERT_EQ(FileRef::SetFromDrivePath(ref, 'C', "\\tmp"), kPlatformNoError);
  uint8_t name[256];
  EXPECT_EQ(FileRef::GetParent(ref, name), kPlatformNoError);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "tmp");
  EXPECT_EQ(PathText(ref), "C:/");
  EXPECT_EQ(FileRef::GetParent(ref, name), kPlatformErrPathNotFound);
  EXPECT_EQ(FileRef::Resolve(ref, kFolderParent, nullptr), kPlatformErrPathNotFound);
  FileRef::Dispose(AsFolderRef(ref));
}

// These tests expect the special folders to sit under a "home" folder inside the temporary folder,
// and both application-data numbers to name the same place. Number 1 gives the root of drive C.
TEST_F(FileRefs, SpecialFoldersAndVolumes) {
  const std::string home = "C:" + temp_.Posix() + "/home";
  struct Case {
    FolderRef number;
    std::string expected;
  };
  const Case cases[] = {
      {kFolderDocuments, home + "/documents"},
      {kFolderTemporary, home + "/cache"},
      {kFolderApplicationData, home + "/data"},
      {kFolderApplicationData2, home + "/data"},
      {1, "C:/"},
  };
  for (const Case& c : cases) {
    PlatformHandle* ref = nullptr;
    ASSERT_EQ(FileRef::Resolve(base_, c.number, &ref), kPlatformNoError) << c.number;
    EXPECT_EQ(PathText(ref), c.expected);
    FileRef::Dispose(AsFolderRef(ref));
  }
  PlatformHandle* program = nullptr;
  // Where the program folder is depends on where the test runs, so only the drive prefix is
  // checked.
  ASSERT_EQ(FileRef::Resolve(base_, kFolderProgram, &program), kPlatformNoError);
  EXPECT_EQ(PathText(program).substr(0, 3), "C:/");
  FileRef::Dispose(AsFolderRef(program));
  EXPECT_EQ(ListVolumes(base_, 2), kPlatformErrFileNotFound);
  // Disposing a special-folder number, or another number that is not a reference, is accepted
  // without error.
  EXPECT_EQ(FileRef::Dispose(kFolderDocuments), kPlatformNoError);
  EXPECT_EQ(FileRef::Dispose(100), kPlatformNoError);
}

TEST_F(FileRefs, ListingIsSortedAndEndsWithFileNotFound) {
  for (const char* name : {"b.txt", "A.png", "c"}) temp_.WriteFile(name, "12345");
  ASSERT_EQ(mkdir(temp_.PosixPath("Sub").c_str(), 0777), 0);
  std::vector<std::string> names;
  PlatformFileInfo info;
  // Items are fetched by index from 0 until file-not-found marks the end. The order "A.png",
  // "b.txt", "c", "Sub" shows that the sort ignores letter case.
  for (uint32_t n = 0;; ++n) {
    PlatformError error = FileRef::ListFolder(base_, n, &info, nullptr, true);
    if (error == kPlatformErrFileNotFound) break;
    ASSERT_EQ(error, kPlatformNoError);
    names.push_back(info.name);
    if (names.back() == "A.png") {
      EXPECT_EQ(info.type, FourCharCode("PNGf"));
      EXPECT_EQ(info.size, 5u);
    }
    if (names.back() == "Sub") {
      EXPECT_EQ(info.isFolder, 1);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.png", "b.txt", "c", "Sub"}));
  PlatformFileInfo folder;
  // For a folder, the size reported is its item count: the three files plus "Sub".
  ASSERT_EQ(FileRef::GetInfo(base_, &folder, true), kPlatformNoError);
  EXPECT_EQ(folder.size, 4u);
}

TEST_F(FileRefs, CreatingAnExistingItemFailsAndLeavesItUntouched) {
  temp_.WriteFile("keep.txt", "precious");
  PlatformFileInfo info = {};
  std::strcpy(info.name, "keep.txt");
  info.size = 3;
  PlatformHandle* folder = nullptr;
  // Folder number 0 gives a copy of the base reference, as the path check below confirms.
  ASSERT_EQ(FileRef::Resolve(base_, 0, &folder), kPlatformNoError);
  EXPECT_EQ(FileRef::Create(folder, &info), kPlatformErrFileExists);
  EXPECT_EQ(temp_.ReadFile("keep.txt"), "precious");
  EXPECT_EQ(PathText(folder), "C:" + temp_.Posix());

  std::strcpy(info.name, "new.bin");
  info.size = 7;
  // On success the reference moves onto the new file, which is filled with info.size zero bytes.
  // Delete then removes it through that same reference.
  EXPECT_EQ(FileRef::Create(folder, &info), kPlatformNoError);
  EXPECT_EQ(PathText(folder), "C:" + temp_.Posix() + "/new.bin");
  EXPECT_EQ(temp_.ReadFile("new.bin"), std::string(7, '\0'));
  EXPECT_EQ(FileRef::Delete(folder), kPlatformNoError);
  EXPECT_FALSE(temp_.Exists("new.bin"));

  // The name is put after the folder's path as it stands: "sub/inner.txt" is a file of the folder "sub".
  ASSERT_EQ(mkdir(temp_.PosixPath("sub").c_str(), 0700), 0);
  std::strcpy(info.name, "sub/inner.txt");
  info.size = 2;
  // The reference now names a file, so it is disposed and a fresh copy of the base is resolved
  // before the next Create.
  FileRef::Dispose(AsFolderRef(folder));
  ASSERT_EQ(FileRef::Resolve(base_, 0, &folder), kPlatformNoError);
  EXPECT_EQ(FileRef::Create(folder, &info), kPlatformNoError);
  EXPECT_EQ(temp_.ReadFile("sub/inner.txt"), std::string(2, '\0'));
  EXPECT_EQ(PathText(folder), "C:" + temp_.Posix() + "/sub/inner.txt");
  std::strcpy(info.name, "missing/name");
  // Create fails with path-not-found when a folder in the name does not exist.
  EXPECT_EQ(FileRef::Create(base_, &info), kPlatformErrPathNotFound);
  FileRef::Dispose(AsFolderRef(folder));
}

// utimensat sets both the access and the modification time to c.when. A positive time is reported
// as the same seconds count, and one before zero is clamped to 0.
TEST_F(FileRefs, TimesAndLargeSizesInTheInformation) {
  temp_.WriteFile("dated.txt", "");
  struct {
    time_t when;
    uint32_t expected;
  } const cases[] = {
      {951827696, 951827696u},  // 2000-02-29 12:34:56
      {-1, 0u},                 // 1969-12-31 23:59:59 reads as the earliest time there is
  };
  PlatformHandle* file = nullptr;
  for (const auto& c : cases) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = c.when;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, temp_.PosixPath("dated.txt").c_str(), times, 0), 0);
    // Each round resolves a fresh reference after changing the time, and disposes it at the end of
    // the round.
    ASSERT_EQ(FileRef::Resolve(base_, AsFolderRef("dated.txt"), &file), kPlatformNoError);
    uint32_t created = 0;
    uint32_t modified = 0;
    ASSERT_EQ(FileRef::GetTimes(file, &created, &modified), kPlatformNoError);
    EXPECT_EQ(modified, c.expected) << c.when;
    FileRef::Dispose(AsFolderRef(file));
  }

  // One byte past the 32-bit range; the 32-bit size field reports the largest value it can hold
  // instead.
  ASSERT_EQ(truncate((temp_.PosixPath("dated.txt")).c_str(), 0x100000000LL), 0);  // sparse: no disk used
  ASSERT_EQ(FileRef::Resolve(base_, AsFolderRef("dated.txt"), &file), kPlatformNoError);
  PlatformFileInfo info;
  ASSERT_EQ(FileRef::GetInfo(file, &info, false), kPlatformNoError);
  EXPECT_EQ(info.size, 0xFFFFFFFFu);
  FileRef::Dispose(AsFolderRef(file));
}

TEST(FileTypes, ChosenByExtensionThenByType) {
  struct Case {
    const char* name;
    uint32_t type;
    const char* expectedType;
    const char* expectedCreator;
  };
  const Case cases[] = {
      {"photo.JPEG", 0, "JPEG", "ogle"},  {"photo.jpg", 0, "JPEG", "ogle"}, {"png", 0, "PNGf", "ogle"},
      {"readme", 0, "????", "????"},      {"notes.txt", 0, "TEXT", "ttxt"}, {"main.cpp", 0, "TEXT", "CWIE"},
      {"", FourCharCode("GIF "), "GIF ", "ogle"}, {"", FourCharCode("zzzz"), "????", "????"},
      {"x.png", FourCharCode("TEXT"), "PNGf", "ogle"},
  };
  for (const Case& c : cases) {
    FileTypeRow row = GetFileTypeForName(c.name, c.type);
    // Each expected literal is four characters plus its terminator, so it can be viewed as a
    // char[5] for FourCharCode.
    EXPECT_EQ(row.type, FourCharCode(*reinterpret_cast<const char(*)[5]>(c.expectedType))) << c.name;
    EXPECT_EQ(row.creator, FourCharCode(*reinterpret_cast<const char(*)[5]>(c.expectedCreator))) << c.name;
  }
  EXPECT_EQ(GetFileExtensionCode("a.txt"), 0x74787400u);
  EXPECT_EQ(GetFileExtensionCode("A.JPEG"), 0x6A706567u);
}

TEST(SystemErrors, MapToFrameworkCodes) {
  struct Case {
    uint32_t win32;
    PlatformError expected;
  };
  const Case cases[] = {
      {0, kPlatformNoError},          {2, kPlatformErrFileNotFound},      {161, kPlatformErrPathNotFound},
      {18, kPlatformErrTooManyFiles}, {19, kPlatformErrAccessDenied},     {14, kPlatformErrNoMemory},
      {1173, kPlatformErrVolumeUnavailable}, {145, kPlatformErrFileBusy}, {38, kPlatformErrEndOfStream},
      {112, kPlatformErrDiskFull},    {183, kPlatformErrFileExists},      {123, kPlatformErrBadFileName},
      {1223, kPlatformErrCancelled},  {9999, kPlatformErrFile},
      {223, kPlatformErrFileTooLarge},  // a file-size limit: not a full disk
      {1921, kPlatformErrFile},  // a link that loops: an error the table does not list
  };
  // Numbers the table does not list, such as 9999, map to the generic kPlatformErrFile.
  for (const Case& c : cases) EXPECT_EQ(TranslateWin32Error(c.win32), c.expected) << c.win32;
  // TranslateWin32Error maps zero to no error, as the first case shows, so LastFileError must
  // treat a zero last error on its own terms rather than just translating it.
  SetLastError(0);
  EXPECT_EQ(LastFileError(), kPlatformErrFile);  // a failure without an error number is still a failure
}

}  // namespace
