// Temporary folders for tests, removed with what they hold.
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

ScratchFolder::ScratchFolder(std::string pattern) : path_(std::move(pattern)) {
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder from " + path_);
}

ScratchFolder::ScratchFolder()
    : ScratchFolder((std::filesystem::temp_directory_path() / "kestrival-test-XXXXXX").string()) {}

ScratchFolder::~ScratchFolder() {
  // Tests take permissions away to see failures; every folder inside is given them back so that all goes.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  for (auto entry = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    if (ignored) break;
  }
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// $KESTRIVAL_HOME exists from before the first test on, empty (taken as unset) unless the run gave it a value. A
// test folder then only replaces its value, and never adds or removes a variable: that would move the process's
// list of variables while a thread of the program under test may be reading it (the font loader does, through
// fontconfig), which can crash that thread.
[[maybe_unused]] const bool kHomeVariableExists = setenv("KESTRIVAL_HOME", "", 0) == 0;

}  // namespace

TempFolder::TempFolder() {
  windows_ = "C:";
  for (char c : Posix()) windows_ += (c == '/') ? '\\' : c;
  if (const char* home = std::getenv("KESTRIVAL_HOME")) savedHome_ = home;
  setenv("KESTRIVAL_HOME", (Posix() + "/home").c_str(), 1);
}

TempFolder::~TempFolder() { setenv("KESTRIVAL_HOME", savedHome_.c_str(), 1); }

std::string TempFolder::WindowsPath(const std::string& relative) const {
  std::string result = windows_ + "\\";
  for (char c : relative) result += (c == '/') ? '\\' : c;
  return result;
}

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path path = PosixPath(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::ReadFile(const std::string& relative) const {
  std::ifstream in(PosixPath(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempFolder::Exists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::symlink_status(PosixPath(relative)));
}

std::map<std::string, std::string> TempFolder::Contents(const std::string& relative) const {
  const std::filesystem::path folder = relative.empty() ? Posix() : PosixPath(relative);
  std::map<std::string, std::string> items;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    const std::filesystem::file_status status = entry.symlink_status();
    if (std::filesystem::is_symlink(status)) {
      items[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (std::filesystem::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      items[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
    } else if (std::filesystem::is_directory(status)) {
      items[name] = "folder";
    } else if (std::filesystem::is_fifo(status)) {
      items[name] = "pipe";
    } else {
      items[name] = std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ? "device"
                                                                                                         : "other";
    }
  }
  return items;
}
