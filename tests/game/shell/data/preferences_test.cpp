#include "game/shell/data/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "host/errors.h"
#include "host/testing_files.h"
#include "tests/support/file_system_fixture.h"

namespace {

using namespace std::string_literals;

class PrefsFileTest : public FileSystemTest {
 protected:
  // The file's place on this machine: the Windows folder's "C:\..." path as a POSIX path.
  static std::string PosixPathOf(const PrefsFile& prefs) {
    std::string path = prefs.Folder().substr(2) + prefs.FileName();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  static std::string ReadBytes(const PrefsFile& prefs) {
    std::ifstream in(PosixPathOf(prefs), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const PrefsFile& prefs, const std::string& bytes) {
    std::ofstream(PosixPathOf(prefs), std::ios::binary) << bytes;
  }
};

TEST_F(PrefsFileTest, FileNameIsAPlainNameEndingInIni) {
  struct Case {
    const char* name;
    const char* fileName;
  } cases[] = {
      {"Vale", "Vale.ini"},         {"Vale.ini", "Vale.ini"},     {"Vale.INI", "Vale.INI.ini"},
      {"../../etc/passwd", "passwd.ini"}, {"a\\b:c", "c.ini"},    {"..", "...ini"},
      {"x..y", "x..y.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrefsFile(c.name).FileName(), c.fileName) << c.name;
  // Points in a plain name are kept: the file is one of the folder's own.
  for (const char* name : {"x..y", ".."}) {
    PrefsFile dotted(name);
    dotted.Set("k", "1");
    ASSERT_TRUE(dotted.Save()) << name;
    EXPECT_EQ(ReadBytes(dotted), "\x01" "k=\x01" "1\r") << name;
  }
  PrefsFile prefs("Vale");
  ASSERT_FALSE(prefs.Folder().empty());
  EXPECT_EQ(prefs.Folder().substr(0, 3), "C:\\");
  EXPECT_EQ(prefs.Folder().back(), '\\');
}

TEST_F(PrefsFileTest, SavesSortedByKeyAndLoadsBack) {
  PrefsFile prefs("Vale");
  prefs.Set("music_volume", "60");
  prefs.Set("fullscreen", "1");
  prefs.Set("music_volume", "75");
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBytes(prefs), "\x0A" "fullscreen=\x01" "1\r\x0C" "music_volume=\x02" "75\r");

  PrefsFile again("Vale");
  again.Set("stale", "x");
  again.Load();
  EXPECT_FALSE(again.HasKey("stale"));
  std::string value = "unset";
  again.Get(value, "music_volume");
  EXPECT_EQ(value, "75");
  again.Get(value, "missing");
  EXPECT_EQ(value, "");
  again.Erase();
  EXPECT_FALSE(again.HasKey("fullscreen"));
}

// The file is replaced whole, as saved games are: a full disk leaves the old file as it was, and what a
// process killed while saving left behind stands in no later save's way.
TEST_F(PrefsFileTest, AFailedSaveKeepsTheOldFileWhole) {
  PrefsFile prefs("Vale");
  prefs.Set("music_volume", "60");
  ASSERT_TRUE(prefs.Save());
  const std::string before = ReadBytes(prefs);
  prefs.Set("fullscreen", "1");
  prefs.Set("music_volume", "100");
  for (DWORD written : {0u, 5u}) {
    HostFailFileWrites(100, written, ERROR_DISK_FULL, true);
    EXPECT_FALSE(prefs.Save()) << written;
    HostResetFileFaults();
    EXPECT_EQ(ReadBytes(prefs), before) << written;
  }
  std::string leftover = PosixPathOf(prefs);
  leftover.insert(leftover.rfind('/') + 1, ".");
  leftover += ".~1-partial";
  std::ofstream(leftover, std::ios::binary) << "cut";
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadBytes(prefs), "\x0A" "fullscreen=\x01" "1\r\x0C" "music_volume=\x03" "100\r");
  EXPECT_FALSE(std::ifstream(leftover).good());
}

// Settings kept elsewhere and linked into the Windows folder stay there: a save writes the file the link names
// (made there when it is missing) and keeps the link.
TEST_F(PrefsFileTest, ASaveOntoALinkWritesTheFileItNamesAndKeepsTheLink) {
  PrefsFile prefs("Vale");
  prefs.Set("music_volume", "60");
  const std::string link = PosixPathOf(prefs);
  for (const bool present : {true, false}) {
    const std::string kept = temp_.PosixPath(present ? "shared/Vale.ini" : "shared/made.ini");
    if (present) temp_.WriteFile("shared/Vale.ini", "\x01k=\x01v\r");
    std::remove(link.c_str());
    ASSERT_EQ(symlink(kept.c_str(), link.c_str()), 0) << present;
    ASSERT_TRUE(prefs.Save()) << present;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << present;
    EXPECT_EQ(std::filesystem::read_symlink(link), kept) << present;
    EXPECT_EQ(temp_.ReadFile(present ? "shared/Vale.ini" : "shared/made.ini"),
              "\x0C"
              "music_volume=\x02"
              "60\r")
        << present;
  }
  // A pipe or a device in the file's place, or a link to one, is no settings file: the save fails and leaves it as it
  // was (renamed over, a device node would be gone for every program and the link would lead elsewhere). A device
  // node can be made only by the superuser (as the tests run in CI); elsewhere those cases are left out.
  const bool root = geteuid() == 0;
  ASSERT_EQ(mkfifo(temp_.PosixPath("shared/pipe").c_str(), 0600), 0);
  if (root) ASSERT_EQ(mknod(temp_.PosixPath("shared/device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  struct Case {
    const char* what;
    const char* item;  // made in the file's place, or linked to from there
    bool linked;
  } cases[] = {{"pipe", "shared/pipe", false}, {"link to a pipe", "shared/pipe", true},
               {"device", "shared/device", false}, {"link to a device", "shared/device", true}};
  for (const Case& c : cases) {
    const bool device = std::string(c.item) == "shared/device";
    if (device && !root) continue;
    std::remove(link.c_str());
    if (c.linked) {
      ASSERT_EQ(symlink(temp_.PosixPath(c.item).c_str(), link.c_str()), 0) << c.what;
    } else if (device) {
      ASSERT_EQ(mknod(link.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << c.what;
    } else {
      ASSERT_EQ(mkfifo(link.c_str(), 0600), 0) << c.what;
    }
    const std::map<std::string, std::string> before = temp_.Contents();
    EXPECT_FALSE(prefs.Save()) << c.what;
    EXPECT_EQ(temp_.Contents(), before) << c.what;
    EXPECT_EQ(temp_.Contents("shared")[device ? "device" : "pipe"], device ? "device" : "pipe") << c.what;
  }
}

TEST_F(PrefsFileTest, EmptyOrMissingFileKeepsTheSettings) {
  PrefsFile prefs("Empty");
  prefs.Set("fullscreen", "0");
  prefs.Load();  // no file yet
  EXPECT_TRUE(prefs.HasKey("fullscreen"));
  WriteBytes(prefs, "");
  prefs.Load();
  EXPECT_TRUE(prefs.HasKey("fullscreen"));
}

TEST_F(PrefsFileTest, LoadingEndsOnEveryFileAndDropsACutRecord) {
  PrefsFile prefs("Cut");
  struct Case {
    std::string bytes;
    const char* keys;  // the keys loaded, joined by ","
  } cases[] = {
      {"\x01" "a=\x01" "1\r\x01" "b=\x01" "2"s, "a"},        // the last CR is missing
      {"\x01" "a=\x01" "1\r\x05" "b"s, "a"},                    // a key longer than the rest
      {"\x01" "a=\x01" "1\r\r\r\r"s, "a"},                      // stray CRs at the end
      {"\x01" "a=\x01" "1\r\r\r\r\r"s, "a"},                    // a record of CRs whose key is too long
      {"\x01" "a=\x01" "1\r\x01" "b=\x09" "2\r"s, "a"},         // a value longer than the rest
      {"\x01" "a=\x01" "1\r\x01" "b="s, "a"},                    // a file ending after "="
      {"\r"s, ""},                                             // one CR: nothing
      {"\x00=\x00\r"s, "(empty)"},                              // an empty key and value
      {"\x01" "k=\x01" "1\r\x01" "k=\x01" "2\r"s, "k"},      // the later pair wins
  };
  for (const Case& c : cases) {
    WriteBytes(prefs, c.bytes);
    prefs.Erase();
    prefs.Load();
    std::string keys;
    for (const char* key : {"", "a", "b", "k"}) {
      if (prefs.HasKey(key)) keys += std::string(keys.empty() ? "" : ",") + (*key ? key : "(empty)");
    }
    EXPECT_EQ(keys, c.keys) << c.bytes.size();
  }
  std::string value;
  prefs.Get(value, "k");
  EXPECT_EQ(value, "2");
}

}  // namespace
