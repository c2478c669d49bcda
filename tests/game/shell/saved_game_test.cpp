// Saving and opening games through a stand-in world: what the player is told and asked, and that the running
// game changes only when a saved game is complete and accepted.
#include "game/shell/saved_game.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/errors.h"
#include "host/testing_files.h"
#include "tests/support/child_process.h"
#include "tests/support/file_system_fixture.h"
#include "tests/support/sanitizer_build.h"

namespace {

constexpr const char* kScenario = "Isle of Tests";

// A running game held as a saved game, with a record of what the steps did.
class FakeWorld : public SavedGameWorld {
 public:
  std::string ScenarioIdentity() override { return identity; }
  std::string ScenarioName() override { return "Isle"; }
  bool HasCurrentCharacter() override { return hasCharacter; }
  void Capture(SavedGame* game) override { *game = running; }
  std::vector<std::string> LoadedPlugins() override { return plugins; }
  bool PictureExists(const std::string& name) override { return name != "lost_sprite"; }
  bool PlaceOpens(const std::string& name) override { return name == "Town"; }
  void Apply(const SavedGame& game) override {
    running = game;
    steps.push_back("apply");
  }
  bool TravelBack() override {
    steps.push_back("travel");
    return travelSucceeds;
  }
  void PlacePlayer() override { steps.push_back("place"); }
  void EndAfterFailedTravel() override { steps.push_back("end"); }
  void FinishOpen() override { steps.push_back("finish"); }
  void CallEvent(const char* name) override {
    events.push_back(name);
    steps.push_back(name);
  }
  void ResetInput() override { ++inputResets; }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(text);
    return answer;
  }
  void ShowAlert(const std::string& text, const std::string& caption) override {
    alerts.push_back(text);
    steps.push_back("alert");
  }

  std::string identity = kScenario;
  bool hasCharacter = true;
  SavedGame running;
  std::vector<std::string> plugins;
  bool travelSucceeds = true;
  bool answer = true;
  std::vector<std::string> events, questions, alerts;
  std::vector<std::string> steps;  // the world's steps, events and alerts in their order
  int inputResets = 0;
};

SavedGame GameOf(const std::string& name, const std::vector<std::string>& plugins = {}) {
  SavedGame game;
  game.character.name = name;
  game.character.spriteName = "hero";
  game.character.level = 4;
  game.character.plugins = plugins;
  game.globals = {{"gb_x", "1"}};
  game.history = {{10, 1, 2, 0, "Town", ""}};
  return game;
}

class SavedGameFlow : public FileSystemTest {
 protected:
  // Saves `game` as name through a world that runs it.
  void SaveAs(const SavedGame& game, const char* name) {
    FakeWorld saver;
    saver.running = game;
    ASSERT_EQ(SaveGameTo(saver, folder_, name), SavedGameError::kNone);
    EXPECT_EQ(saver.events, std::vector<std::string>{"SaveGameExit"});
  }
  FakeWorld world_;
};

TEST_F(SavedGameFlow, SavedGameOpensAndReplacesTheRunningGame) {
  SaveAs(GameOf("Aldra"), "a.ksv");
  world_.running = GameOf("Other");
  ASSERT_EQ(OpenSavedGameFrom(world_, folder_, "a.ksv"), SavedGameError::kNone);
  EXPECT_EQ(world_.running.character.name, "Aldra");
  EXPECT_EQ(world_.events, std::vector<std::string>{"OpenGameExit"});
  EXPECT_TRUE(world_.alerts.empty());
}

// Where "OpenGameExit" runs and what a failed way back does, by format: formats 12 and 13 run the event once the
// way back has succeeded, before the player is placed, and tell a failure before the game ends; format 11 runs the
// event before travelling back and ends a game that cannot go back without a word.
TEST_F(SavedGameFlow, TheWayBackOrdersTheExitEventAndTheAlert) {
  using Order = std::vector<std::string>;
  struct Case {
    int16_t format;
    bool travels;
    SavedGameError result;
    Order order;
  } cases[] = {
      {13, true, SavedGameError::kNone, {"apply", "travel", "OpenGameExit", "place", "finish"}},
      {12, false, SavedGameError::kNotLoadable, {"apply", "travel", "alert", "end", "finish"}},
      {11, true, SavedGameError::kNone, {"apply", "OpenGameExit", "travel", "place", "finish"}},
      {11, false, SavedGameError::kNotLoadable, {"apply", "OpenGameExit", "travel", "end", "finish"}},
  };
  for (const Case& c : cases) {
    FakeWorld world;
    world.travelSucceeds = c.travels;
    SavedGame game = GameOf("Aldra");
    game.format = c.format;
    EXPECT_EQ(ApplySavedGame(world, game), c.result) << c.format << " " << c.travels;
    EXPECT_EQ(world.steps, c.order) << c.format << " " << c.travels;
    if (!world.alerts.empty()) {
      EXPECT_EQ(world.alerts[0], SavedGameErrorText(SavedGameError::kNotLoadable));
    }
    EXPECT_GE(world.inputResets, 1);
  }
}

TEST_F(SavedGameFlow, NoToTheMissingPluginQuestionChangesNothing) {
  SaveAs(GameOf("Aldra", {"Extra Quests"}), "p.ksv");
  world_.running = GameOf("Other");
  world_.answer = false;
  EXPECT_EQ(OpenSavedGameFrom(world_, folder_, "p.ksv"), SavedGameError::kDeclined);
  EXPECT_TRUE(world_.running == GameOf("Other"));
  ASSERT_EQ(world_.questions.size(), 1u);
  EXPECT_NE(world_.questions[0].find("plugin is missing :\nExtra Quests\n"), std::string::npos);
  EXPECT_TRUE(world_.events.empty());
  // Yes loads it; a plug-in that is loaded is not asked about.
  world_.answer = true;
  ASSERT_EQ(OpenSavedGameFrom(world_, folder_, "p.ksv"), SavedGameError::kNone);
  EXPECT_EQ(world_.running.character.name, "Aldra");
  world_.plugins = {"Extra Quests"};
  ASSERT_EQ(OpenSavedGameFrom(world_, folder_, "p.ksv"), SavedGameError::kNone);
  EXPECT_EQ(world_.questions.size(), 2u);
}

TEST_F(SavedGameFlow, RefusedFilesAreToldAndLeaveTheGame) {
  SavedGame lost = GameOf("Lost");
  lost.character.spriteName = "lost_sprite";
  SaveAs(lost, "lost.ksv");
  // Saves whose last place cannot be gone back to: a location the scenario lacks, one without a name, a name
  // reaching out of the data, and no place at all. They are refused before the running game is given up.
  const std::pair<const char*, std::vector<LocationHistoryEntry>> placesLost[] = {
      {"nowhere.ksv", {{10, 1, 2, 0, "Town", ""}, {10, 1, 2, 0, "Nowhere", ""}}},
      {"unnamed.ksv", {{4, 0, 0, 0, "", ""}}},
      {"outside.ksv", {{10, 1, 2, 0, "../Town", ""}}},
      {"nohistory.ksv", {}}};
  for (const auto& [file, history] : placesLost) {
    SavedGame game = GameOf("Lost");
    game.history = history;
    SaveAs(game, file);
  }
  SaveAs(GameOf("Aldra"), "a.ksv");
  temp_.WriteFile("junk.ksv", std::string("\0\x0d\0\0\0\x10\0\0\0\x02xx", 12));
  temp_.WriteFile("cut.ksv", temp_.ReadFile("a.ksv").substr(0, 16));
  temp_.WriteFile("empty.ksv", "");
  ASSERT_EQ(mkdir(temp_.PosixPath("folder.ksv").c_str(), 0700), 0);
  // A pipe is refused at once: opened, it would hold the game until something wrote to it.
  ASSERT_EQ(mkfifo(temp_.PosixPath("pipe.ksv").c_str(), 0600), 0);
  // Links that cannot be followed: one that leads back to itself, and one to a file that is gone.
  ASSERT_EQ(symlink("loop.ksv", temp_.PosixPath("loop.ksv").c_str()), 0);
  ASSERT_EQ(symlink("gone.ksv", temp_.PosixPath("dangling.ksv").c_str()), 0);
  // A container file serves as a folder of records.
  PlatformFileInfo box = {};
  std::strcpy(box.name, "box.chk");
  box.isContainer = 1;
  ASSERT_EQ(PlatformCreateFile(folder_, &box), kPlatformNoError);
  // A file that cannot be read is named with the cause, as a failed save is.
  const auto unread = [&](const char* file, const char* cause) {
    return "The saved game could not be opened from \"" + temp_.PosixPath(file) + "\": " + cause;
  };
  struct Case {
    const char* what;
    const char* file;
    std::string identity;
    SavedGameError error;
    std::string alert;  // when not the error's own text
    bool whole = true;  // the whole alert, or its beginning
  } cases[] = {{"sprite missing", "lost.ksv", kScenario, SavedGameError::kNotLoadable, ""},
               {"place missing", "nowhere.ksv", kScenario, SavedGameError::kNotLoadable, ""},
               {"place without a name", "unnamed.ksv", kScenario, SavedGameError::kNotLoadable, ""},
               {"place outside the data", "outside.ksv", kScenario, SavedGameError::kNotLoadable, ""},
               {"no place", "nohistory.ksv", kScenario, SavedGameError::kNotLoadable, ""},
               {"other scenario", "a.ksv", "Another Isle", SavedGameError::kOtherScenario, ""},
               {"damaged", "junk.ksv", kScenario, SavedGameError::kDamaged, ""},
               {"cut", "cut.ksv", kScenario, SavedGameError::kDamaged, ""},
               {"empty", "empty.ksv", kScenario, SavedGameError::kUnknownFormat, ""},
               {"folder", "folder.ksv", kScenario, SavedGameError::kUnknownFormat, ""},
               {"missing file", "none.ksv", kScenario, SavedGameError::kFileError,
                unread("none.ksv", "it does not exist (error -7203).")},
               // The error number of an item that is no file is the system's own.
               {"pipe", "pipe.ksv", kScenario, SavedGameError::kFileError,
                unread("pipe.ksv", "it is a pipe or a device, not a file (error -72"), false},
               // A link that loops fails with the code of any other file error.
               {"looping link", "loop.ksv", kScenario, SavedGameError::kFileError,
                unread("loop.ksv", "it is a link that cannot be followed (error -7200).")},
               {"link to nothing", "dangling.ksv", kScenario, SavedGameError::kFileError,
                unread("dangling.ksv", "it is a link that cannot be followed (error -7203).")},
               {"folder missing", "missing/a.ksv", kScenario, SavedGameError::kFileError,
                unread("missing/a.ksv", "its folder does not exist (error -72"), false},
               {"path through a file", "a.ksv/a.ksv", kScenario, SavedGameError::kFileError,
                unread("a.ksv/a.ksv", "its folder does not exist (error -72"), false},
               {"path through a looping link", "loop.ksv/a.ksv", kScenario, SavedGameError::kFileError,
                unread("loop.ksv/a.ksv", "its folder does not exist (error -72"), false},
               {"missing from a container", "box.chk/none.ksv", kScenario, SavedGameError::kFileError,
                unread("box.chk/none.ksv", "it does not exist (error -72"), false}};
  for (const Case& c : cases) {
    FakeWorld world;
    world.identity = c.identity;
    world.running = GameOf("Other");
    EXPECT_EQ(OpenSavedGameFrom(world, folder_, c.file), c.error) << c.what;
    EXPECT_TRUE(world.running == GameOf("Other")) << c.what;
    ASSERT_EQ(world.alerts.size(), 1u) << c.what;
    const std::string alert = c.alert.empty() ? SavedGameErrorText(c.error) : c.alert;
    EXPECT_EQ(c.whole ? world.alerts[0] : world.alerts[0].substr(0, alert.size()), alert) << c.what;
    EXPECT_TRUE(world.events.empty()) << c.what;
  }
}

// A failed save names the file and the cause, keeps the old file and skips "SaveGameExit".
TEST_F(SavedGameFlow, FailedSaveIsToldWithTheFileAndTheCauseAndKeepsTheOldFile) {
  SaveAs(GameOf("Aldra"), "a.ksv");
  const std::string before = temp_.ReadFile("a.ksv");
  const std::string longName(256, 'n');
  const std::string pathOf258 = std::string(258 - temp_.Posix().size() - 1 - 4, 'p') + ".ksv";
  ASSERT_EQ(symlink("loop.ksv", temp_.PosixPath("loop.ksv").c_str()), 0);
  ASSERT_EQ(symlink("gone.ksv", temp_.PosixPath("dangling.ksv").c_str()), 0);
  temp_.WriteFile("full.ksv/kept.txt", "kept");
  // A pipe or a device in the file's place is refused, never renamed over. A device node can be made only by the
  // superuser (as the tests run in CI); elsewhere the device case is left out.
  const bool root = geteuid() == 0;
  ASSERT_EQ(mkfifo(temp_.PosixPath("pipe.ksv").c_str(), 0600), 0);
  if (root) ASSERT_EQ(mknod(temp_.PosixPath("device.ksv").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  struct Case {
    const char* what;
    std::string name;
    DWORD fault;  // a write fault, or 0
    std::string cause;
    std::string shownPath;  // how the message names the file
  } cases[] = {
      {"disk full", "a.ksv", ERROR_DISK_FULL, "the disk is full (error -7211)", temp_.PosixPath("a.ksv")},
      {"no permission", "a.ksv", ERROR_ACCESS_DENIED, "there is no permission to write there (error -7209)",
       temp_.PosixPath("a.ksv")},
      {"folder missing", "missing/a.ksv", 0, "its folder does not exist (error -72", temp_.PosixPath("missing/a.ksv")},
      {"path through a file", "a.ksv/b.ksv", 0, "its folder does not exist (error -72", temp_.PosixPath("a.ksv/b.ksv")},
      {"path through a looping link", "loop.ksv/b.ksv", 0, "its folder does not exist (error -72",
       temp_.PosixPath("loop.ksv/b.ksv")},
      {"looping link", "loop.ksv", 0, "it is a link that cannot be followed (error -72", temp_.PosixPath("loop.ksv")},
      {"folder holding files", "full.ksv", 0, "it is a folder (error -72", temp_.PosixPath("full.ksv")},
      {"pipe", "pipe.ksv", 0, "it is a pipe or a device, not a file (error -7209)", temp_.PosixPath("pipe.ksv")},
      {"device", "device.ksv", 0, "it is a pipe or a device, not a file (error -7209)",
       temp_.PosixPath("device.ksv")},
      {"name too long", longName, 0, "its name is longer than the system allows (255 bytes)",
       temp_.PosixPath(longName)},
      // The path is counted as the player sees it, without the drive the program adds: 258 characters are one
      // more than the program's 259 take once "C:" stands before them.
      {"path too long", pathOf258, 0, "its path is longer than the 257 characters this program takes (error -72",
       temp_.PosixPath(pathOf258)},
  };
  for (const Case& c : cases) {
    if (c.name == "device.ksv" && !root) continue;
    FakeWorld world;
    world.running = GameOf("Changed");
    if (c.fault != 0) HostFailFileWrites(100, 5, c.fault, true);
    EXPECT_EQ(SaveGameTo(world, folder_, c.name.c_str()), SavedGameError::kFileError) << c.what;
    HostResetFileFaults();
    EXPECT_EQ(temp_.ReadFile("a.ksv"), before) << c.what;
    ASSERT_EQ(world.alerts.size(), 1u) << c.what;
    EXPECT_EQ(world.alerts[0].rfind("The game could not be saved as \"" + c.shownPath + "\": ", 0), 0u)
        << c.what << ": " << world.alerts[0];
    EXPECT_NE(world.alerts[0].find(c.cause), std::string::npos) << c.what << ": " << world.alerts[0];
    EXPECT_TRUE(world.events.empty()) << c.what;
  }
  EXPECT_EQ(temp_.ReadFile("full.ksv/kept.txt"), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink(temp_.PosixPath("loop.ksv")));
  EXPECT_EQ(temp_.Contents()["pipe.ksv"], "pipe");
  if (root) EXPECT_EQ(temp_.Contents()["device.ksv"], "device");
}

// A save onto a symbolic link writes the saved game the link names and keeps the link, so that the game the link
// leads to and the player's own file are the one just saved. A save the link's target refuses is told with its
// cause and changes nothing on disk.
TEST_F(SavedGameFlow, ASaveOntoALinkWritesTheGameItNamesAndKeepsTheLink) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    const char* saved;                                       // the saved game written, or null when refused
    std::string cause;                                       // when refused
  } cases[] = {
      {"link to a saved game", {{"mine.ksv", "games/a.ksv"}}, "games/a.ksv", ""},
      {"chain of links", {{"mine.ksv", "next.ksv"}, {"next.ksv", "games/a.ksv"}}, "games/a.ksv", ""},
      {"link relative to its own folder", {{"links/mine.ksv", "../games/a.ksv"}}, "games/a.ksv", ""},
      {"link to nothing", {{"mine.ksv", "games/new.ksv"}}, "games/new.ksv", ""},
      {"link into a missing folder",
       {{"mine.ksv", "gone/a.ksv"}},
       nullptr,
       "it is a link into a folder that does not exist (error -72"},
      {"link into a read-only folder",
       {{"mine.ksv", "locked/a.ksv"}},
       nullptr,
       "there is no permission to write there (error -7209)"},
      {"looping link", {{"mine.ksv", "mine.ksv"}}, nullptr, "it is a link that cannot be followed (error -72"},
      // Replaced by a file, the link would silently lead elsewhere than the player made it lead; followed, a device
      // node would be gone for every program. Refused, both stay.
      {"link to a pipe", {{"mine.ksv", "games/pipe"}}, nullptr, "it is a pipe or a device, not a file (error -7209)"},
      {"link to a device",
       {{"mine.ksv", "games/device"}},
       nullptr,
       "it is a pipe or a device, not a file (error -7209)"},
      // As a folder in the file's place is: one holding files is told so, and nothing changes.
      {"link to a folder", {{"mine.ksv", "games"}}, nullptr, "it is a folder (error -72"},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string dir = "case" + std::to_string(++number);
    // A device node can be made only by the superuser (as the tests run in CI); elsewhere that case is left out.
    const bool device = std::string(c.what).find("device") != std::string::npos;
    if (device && !root) continue;
    for (const char* folder : {"games", "locked", "links"}) {
      std::filesystem::create_directories(temp_.PosixPath(dir + "/" + folder));
    }
    ASSERT_EQ(mkfifo(temp_.PosixPath(dir + "/games/pipe").c_str(), 0600), 0);
    if (device) ASSERT_EQ(mknod(temp_.PosixPath(dir + "/games/device").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    SaveAs(GameOf("Aldra"), (dir + "/games/a.ksv").c_str());
    SaveAs(GameOf("Aldra"), (dir + "/locked/a.ksv").c_str());
    for (const auto& [name, target] : c.links) {
      ASSERT_EQ(symlink(target.c_str(), temp_.PosixPath(dir + "/" + name).c_str()), 0) << c.what;
    }
    ASSERT_EQ(chmod(temp_.PosixPath(dir + "/locked").c_str(), 0555), 0);
    // A read-only folder does not stop the superuser: the write the folder would refuse is refused here.
    if (root && std::string(c.what).find("read-only") != std::string::npos) {
      HostFailFileWrites(1, 0, ERROR_ACCESS_DENIED, true);
    }
    const std::map<std::string, std::string> before = temp_.Contents(dir);
    const std::string link = dir + "/" + c.links.front().first;
    FakeWorld world;
    world.running = GameOf("Changed");
    const SavedGameError result = SaveGameTo(world, folder_, link.c_str());
    HostResetFileFaults();
    ASSERT_EQ(chmod(temp_.PosixPath(dir + "/locked").c_str(), 0755), 0);
    if (c.saved == nullptr) {
      EXPECT_EQ(result, SavedGameError::kFileError) << c.what;
      EXPECT_EQ(temp_.Contents(dir), before) << c.what;
      ASSERT_EQ(world.alerts.size(), 1u) << c.what;
      EXPECT_EQ(
          world.alerts[0].rfind("The game could not be saved as \"" + temp_.PosixPath(link) + "\": " + c.cause, 0), 0u)
          << c.what << ": " << world.alerts[0];
      EXPECT_TRUE(world.events.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(result, SavedGameError::kNone) << c.what;
    EXPECT_TRUE(world.alerts.empty()) << c.what;
    // Every link is as it was, and only the saved game it names is new.
    std::map<std::string, std::string> after = temp_.Contents(dir);
    std::map<std::string, std::string> expected = before;
    expected[c.saved] = after[c.saved];
    EXPECT_EQ(after, expected) << c.what;
    for (const char* opened : {c.saved, link.c_str() + dir.size() + 1}) {
      FakeWorld reader;
      ASSERT_EQ(OpenSavedGameFrom(reader, folder_, (dir + "/" + opened).c_str()), SavedGameError::kNone) << c.what;
      EXPECT_EQ(reader.running.character.name, "Changed") << c.what << ": " << opened;
    }
  }
}

// A folder in the file's place is replaced by the saved game only when it holds nothing; one that holds files is
// refused above.
TEST_F(SavedGameFlow, AnEmptyFolderInTheFilesPlaceIsSavedOver) {
  ASSERT_EQ(mkdir(temp_.PosixPath("empty.ksv").c_str(), 0700), 0);
  SaveAs(GameOf("Aldra"), "empty.ksv");
  ASSERT_EQ(OpenSavedGameFrom(world_, folder_, "empty.ksv"), SavedGameError::kNone);
  EXPECT_EQ(world_.running.character.name, "Aldra");
}

// The child half of the test below: a save that meets the process's file-size limit.
TEST_F(SavedGameFlow, FileSizeLimitChild) {
  if (ChildRole() == nullptr) GTEST_SKIP() << "the child half of AFileSizeLimitIsToldAsSuchAndKeepsTheOldFile";
  SaveAs(GameOf("Aldra"), "a.ksv");
  const std::string before = temp_.ReadFile("a.ksv");
  world_.running = GameOf("Aldra");
  for (int i = 0; i < 200; ++i) world_.running.character.journal.push_back("Entry number " + std::to_string(i));
  rlimit limit{before.size() + 64, before.size() + 64};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(SaveGameTo(world_, folder_, "a.ksv"), SavedGameError::kFileError);
  const bool kept = temp_.ReadFile("a.ksv") == before;
  std::printf("[alerts %zu: %s, old file %s]\n", world_.alerts.size(),
              world_.alerts.empty() ? "" : world_.alerts[0].c_str(), kept ? "kept" : "lost");
}

// A save stopped by the process's file-size limit ("ulimit -f") is told as such: the disk has room, and "the disk
// is full" would send the player to free space that is not wanted.
TEST_F(SavedGameFlow, AFileSizeLimitIsToldAsSuchAndKeepsTheOldFile) {
  const ChildOutcome outcome = RunTestInChild("SavedGameFlow.FileSizeLimitChild", "limit");
  ASSERT_TRUE(outcome.started);
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << "signal " << outcome.signal << "\n" << outcome.output;
  EXPECT_NE(outcome.output.find("a.ksv\": the file would be larger than the system lets this program write "
                                "(error -7215)., old file kept]"),
            std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("[alerts 1: The game could not be saved as \""), std::string::npos) << outcome.output;
}

// The child half of the test below: the open of a large saved game with little memory left.
TEST_F(SavedGameFlow, ShortOfMemoryChild) {
  const char* role = ChildRole();
  if (role == nullptr) GTEST_SKIP() << "the child half of ShortOfMemoryTheOpenIsRefusedAndTheGameStays";
#if !defined(KESTRIVAL_TEST_ASAN)
  // The address space the process has now, its free heap given back first, and 8 MiB more.
  malloc_trim(0);
  rlimit limit{};
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) limit.rlim_cur = limit.rlim_max = (std::stoull(line.substr(7)) + 8192) * 1024;
  }
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
  FolderRef saves = 0;
  ASSERT_EQ(PlatformResolveFolder(0, ("/C" + std::string(role)).c_str(), &saves), kPlatformNoError);
  world_.running = GameOf("Aldra");
  const SavedGameError error = OpenSavedGameFrom(world_, saves, "large.ksv");
  PlatformReleaseFolder(saves);
  std::printf("[open %d, alerts %zu: %s, running %s]\n", static_cast<int>(error), world_.alerts.size(),
              world_.alerts.empty() ? "" : world_.alerts[0].c_str(), world_.running.character.name.c_str());
}

// A well-formed saved game too large for the memory left (20,000 items) is refused with the program's own message
// before anything changes, and the running game stays.
TEST_F(SavedGameFlow, ShortOfMemoryTheOpenIsRefusedAndTheGameStays) {
  SavedGame large = GameOf("Hoarder");
  for (int i = 0; i < 20000; ++i) large.character.inventory.push_back({"A rather heavy stone of the hoard", false, 0});
  SaveAs(large, "large.ksv");
  std::vector<std::pair<std::string, std::string>> environment;
#if defined(KESTRIVAL_TEST_ASAN)
  // The address sanitizer keeps its own memory: allocations above 8 MiB fail instead.
  environment.push_back({"ASAN_OPTIONS", "detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=8"});
#endif
  const ChildOutcome outcome = RunTestInChild("SavedGameFlow.ShortOfMemoryChild", temp_.Posix(), environment);
  ASSERT_TRUE(outcome.started);
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.output;
  EXPECT_NE(outcome.output.find("[open " + std::to_string(static_cast<int>(SavedGameError::kNoMemory)) +
                                ", alerts 1: " + SavedGameErrorText(SavedGameError::kNoMemory) + ", running Aldra]"),
            std::string::npos)
      << outcome.output;
  // With memory enough, the same file opens.
  ASSERT_EQ(OpenSavedGameFrom(world_, folder_, "large.ksv"), SavedGameError::kNone);
  EXPECT_EQ(world_.running.character.inventory.size(), 20000u);
}

TEST_F(SavedGameFlow, WithoutACharacterNothingIsSaved) {
  world_.hasCharacter = false;
  EXPECT_EQ(SaveGameTo(world_, folder_, "none.ksv"), SavedGameError::kNone);
  EXPECT_FALSE(temp_.Exists("none.ksv"));
  EXPECT_TRUE(world_.events.empty());
}

}  // namespace
