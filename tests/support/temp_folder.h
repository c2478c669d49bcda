// Temporary folders for tests, each removed with everything in it when its owner ends, whether the test passed or
// failed: ScratchFolder is a bare folder made from a pattern; TempFolder is one test's folder under the system's
// temporary folder, with $KESTRIVAL_HOME pointed into it so that special folders never reach the user's home.
#pragma once

#include <map>
#include <string>

class ScratchFolder {
 public:
  // Makes a fresh folder from a pattern ending in "XXXXXX" ("/tmp/kXXXXXX"); throws when it cannot.
  explicit ScratchFolder(std::string pattern);
  // Under the system's temporary folder ($TMPDIR, else /tmp), named "kestrival-test-XXXXXX".
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Posix() const { return folder_.Path(); }  // "/tmp/kestrival-test-XXXXXX"
  const std::string& Windows() const { return windows_; }      // "C:\tmp\kestrival-test-XXXXXX"
  std::string PosixPath(const std::string& relative) const { return Posix() + "/" + relative; }
  std::string WindowsPath(const std::string& relative) const;

  // Writes `bytes` to a file (folders made as needed) and reads a whole file back ("" when missing).
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Every item under a folder ("" for the whole), by its relative name, links not followed: "file " and the
  // content, "link to " and the link's text, "folder", "pipe", "device" (a character or block device), or "other"
  // (a socket).
  std::map<std::string, std::string> Contents(const std::string& relative = "") const;

 private:
  ScratchFolder folder_;
  std::string windows_;
  std::string savedHome_;  // $KESTRIVAL_HOME as it was, empty when it had no value
};
