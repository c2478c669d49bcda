// The save and open commands: the proposed name, the chooser's timer on the main window, Cancel, and the save
// name following the file saved or opened.
#include "game/shell/game_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/testing.h"
#include "host/user.h"
#include "tests/support/chooser_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Timer messages counted per timer identifier. The map lives for the whole process, so SetUp
// clears it before each test. The save and open tests then read how often each chooser's timer
// fired on the main window.
std::map<WPARAM, int>& TimerCounts() {
  static std::map<WPARAM, int> counts;
  return counts;
}

// Window procedure of the test window class. It only counts WM_TIMER by its wParam, the timer
// identifier, and hands every message on to DefWindowProcA, so the window otherwise behaves as a
// default one.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) ++TimerCounts()[wParam];
  return DefWindowProcA(window, message, wParam, lParam);
}

// Host whose queries give fixed answers and whose actions append a line to log. A test can then
// compare the whole order of a command's steps as one list of strings.
class FakeHost : public GameCommandHost {
 public:
  std::string ScenarioIdentity() override { return "Isle of Tests"; }
  std::string ScenarioName() override { return "Isle"; }
  bool HasCurrentCharacter() override { return true; }
  // Capture copies running out and Apply (below) copies a game back in. A save followed by an open
  // of the same file therefore restores whatever running held at the save.
  void Capture(SavedGame* game) override { *game = running; }
  std::vector<std::string> LoadedPlugins() override { return {}; }
  bool PictureExists(const std::string&) override { return true; }
  // Only "Town" opens, the one place named in the history SetUp gives the running game, so an open
  // of a saved game finds its place.
  bool PlaceOpens(const std::string& name) override { return name == "Town"; }
  void Apply(const SavedGame& game) override { running = game; }
  bool TravelBack() override { return true; }
  void PlacePlayer() override {}
  void EndAfterFailedTravel() override {}
  void FinishOpen() override {}
  // Order matters: the script runs while the event is in progress, so a command started inside it
  // nests within this event. Only after the script are the quit and new-game effects applied, and
  // only for the event named in quitOn or newGameOn.
  void CallEvent(const char* name) override {
    events.push_back(name);
    log.push_back(std::string("event ") + name);
    if (auto script = scripts.find(name); script != scripts.end()) script->second();
    if (quitOn == name) loopRunning = false;
    // The event's own new game, started at once by the event.
    if (newGameOn == name) inProgress = true;
  }
  void ResetInput() override { ++inputResets; }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  void ShowAlert(const std::string& text, const std::string&) override { alerts.push_back(text); }
  bool IsGameInProgress() override { return inProgress; }
  std::string CharacterName() override { return running.character.name; }
  HWND MainWindow() override { return window; }
  void SetWindowActive(bool active) override { activity.push_back(active); }
  // Logged so the tests see where in a command's steps the in-progress flag changes relative to
  // the menus and locations.
  void SetGameInProgress(bool value) override {
    inProgress = value;
    log.push_back(value ? "in progress" : "not in progress");
  }
  // The command's view of the main loop: IsRunning reads loopRunning, which StopRunning and a
  // quitOn event clear.
  bool IsRunning() override { return loopRunning; }
  void StopRunning() override {
    loopRunning = false;
    log.push_back("stop");
  }
  // True logs "grey menus" (menus greyed while an event runs); false logs "menus" (menus back).
  void EnableMenuBar(bool grey) override { log.push_back(grey ? "grey menus" : "menus"); }
  void CreateCharacter() override { log.push_back("create character"); }
  void ResetGlobalEntries() override { log.push_back("reset globals"); }
  void LeaveAndClearHistory() override { log.push_back("clear history"); }
  std::string DefaultPlayerSprite() override { return "default_hero"; }
  void DropTileMapPlayer() override { log.push_back("drop sprite"); }
  bool AsksPlayerName() override { return true; }
  void RunPlayerNameDialog() override { log.push_back("name dialog"); }
  bool OffersRaceChoice() override { return true; }
  void RunRaceDialog() override { log.push_back("race dialog"); }
  // With no class choice offered, "class dialog" never appears in a new game's expected log, while
  // the race dialog does.
  bool OffersClassChoice() override { return false; }
  void RunClassDialog() override { log.push_back("class dialog"); }
  void AssignMissingRaceAndClass() override { log.push_back("default race and class"); }
  bool HasCharacterCreation() override { return true; }
  void RunCharacterCreation() override { log.push_back("creation dialog"); }
  void ResetExploredMasks() override { log.push_back("reset masks"); }
  void RepaintMainWindow() override { log.push_back("repaint"); }
  void ResolveLinkedRecord() override { log.push_back("resolve record"); }
  void ClearViewLayers() override { log.push_back("clear layers"); }
  void LeaveAllLocations() override { log.push_back("leave locations"); }
  void ClearExploredMasks() override { log.push_back("clear masks"); }
  void DeleteCharacter() override { log.push_back("delete character"); }
  void ReleaseGamePools() override { log.push_back("release pools"); }
  void HideCursor() override { log.push_back("hide cursor"); }

  // The game a save captures and an open replaces; SetUp names its character and gives it one
  // history entry.
  SavedGame running;
  // True by default, so commands that need a game run unless a test clears it.
  bool inProgress = true;
  std::string newGameOn;
  // Created in SetUp and returned by MainWindow, so the chooser's timers post their WM_TIMER
  // messages to CountingProc.
  HWND window = nullptr;
  std::vector<std::string> events, alerts;
  std::vector<bool> activity;
  int inputResets = 0;
  bool loopRunning = true;
  std::string quitOn;  // an event that quits the game while it runs
  std::map<std::string, std::function<void()>> scripts;  // what an event does while it runs
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;
// Steps a quit takes to leave a running game; kEndGame differs only by the "menus" step after the
// game stops being in progress.
const Log kLeaveGame = {"clear layers", "not in progress", "leave locations", "clear layers", "clear masks"};
// Ending a game settles the menus once no game is in progress, before the locations are left.
const Log kEndGame = {"clear layers", "not in progress", "menus", "leave locations", "clear layers", "clear masks"};

// Concatenates logs in the order given, for building expected step lists from shared pieces.
Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class GameCommands : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    // The window class is registered once per process and the flag is kept across tests. If
    // registration fails, the flag stays false and the next SetUp tries again.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = CountingProc;
      windowClass.lpszClassName = "GameCommandsTest";
      registered = RegisterClassA(&windowClass) != 0;
    }
    host_.window = CreateWindowExA(0, "GameCommandsTest", "test", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr,
                                   nullptr);
    ASSERT_NE(host_.window, nullptr);
    // "Aldra" makes the proposed file name "Aldra game.ksv", and the "Town" history entry is one
    // PlaceOpens accepts.
    host_.running.character.name = "Aldra";
    host_.running.character.level = 3;
    host_.running.history = {{10, 1, 2, 0, "Town", ""}};
    // The save name and the timer counts outlive a test, so both are reset here and again in
    // TearDown.
    SetSaveName("");
    TimerCounts().clear();
  }
  void TearDown() override {
    DestroyWindow(host_.window);
    HostTestUseManualClock(false);
    SetSaveName("");
    ChooserTest::TearDown();
  }
  FakeHost host_;
};

TEST_F(GameCommands, SaveProposesTheDefaultNameAndSavesWhereChosen) {
  // On the manual clock, the answer given after 60 ms lets the save chooser's timer fire at least
  // three times while the chooser is open.
  HostTestUseManualClock(true);
  HostTestAnswerFileChooser(temp_.WindowsPath("first").c_str(), 60);
  SaveGameCommand(host_);
  EXPECT_EQ(HostTestFileChoosers().back().proposedName, "Aldra game.ksv");
  EXPECT_EQ(HostTestFileChoosers().back().title, "Save");
  EXPECT_TRUE(temp_.Exists("first.ksv"));
  // The saved name gains ".ksv" and is kept in the "C:" form the chooser returns.
  EXPECT_EQ(GetSaveName(), "C:" + temp_.PosixPath("first.ksv"));
  EXPECT_EQ(host_.events, (std::vector<std::string>{"SaveGameEnter", "SaveGameExit"}));
  EXPECT_EQ(host_.activity, (std::vector<bool>{false, true}));
  EXPECT_GE(TimerCounts()[kSaveChooserTimer], 3);
  EXPECT_EQ(TimerCounts().count(kOpenChooserTimer), 0u);
  // The timer stops with the chooser.
  int fired = TimerCounts()[kSaveChooserTimer];
  // Moving the clock and draining the queue after the chooser closed adds no ticks, which shows
  // the timer was killed with the chooser.
  HostTestAdvanceClock(100);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(TimerCounts()[kSaveChooserTimer], fired);
  // A later save proposes the file saved before.
  HostTestAnswerFileChooser(nullptr);
  SaveGameCommand(host_);
  EXPECT_EQ(HostTestFileChoosers().back().proposedName, GetSaveName());
}

// Cancelling raises only the Enter events, resets input once per command and leaves the game
// unchanged. The save name is left as the proposed default.
TEST_F(GameCommands, CancelLeavesTheGameAndResetsTheInput) {
  HostTestAnswerFileChooser(nullptr);
  SaveGameCommand(host_);
  HostTestAnswerFileChooser(nullptr);
  OpenGameCommand(host_);
  EXPECT_EQ(host_.events, (std::vector<std::string>{"SaveGameEnter", "OpenGameEnter"}));
  EXPECT_EQ(host_.inputResets, 2);
  EXPECT_EQ(host_.running.character.name, "Aldra");
  EXPECT_EQ(GetSaveName(), "Aldra game.ksv");
}

// A long name in a path as long as the program's paths hold (a 241-byte name in a path of 257 characters as the
// player counts them, 259 with the "C:" the program puts before them) saves and opens; a longer path is told, for
// saving and for opening alike, with the limit as the player counts it, and nothing is written.
TEST_F(GameCommands, LongPathsSaveOrAreTold) {
  // Under /tmp itself, whatever $TMPDIR names, for a short path to start from.
  const ScratchFolder shortFolder("/tmp/kXXXXXX");
  // The template gives "/tmp/k" plus six characters, so folder is 15 characters. Adding "/", 237
  // n's and ".ksv" makes 257: the longest path accepted, 259 with "C:".
  const std::string folder = shortFolder.Path() + "/ab";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string longest = folder + "/" + std::string(237, 'n') + ".ksv";
  ASSERT_EQ(longest.size(), 257u);
  HostTestAnswerFileChooser(("C:" + longest).c_str());
  SaveGameCommand(host_);
  EXPECT_TRUE(std::filesystem::exists(longest));
  EXPECT_EQ(host_.events, (std::vector<std::string>{"SaveGameEnter", "SaveGameExit"}));
  // Renaming the running character first shows that the open really read the file back.
  host_.running.character.name = "Other";
  HostTestAnswerFileChooser(("C:" + longest).c_str());
  OpenGameCommand(host_);
  EXPECT_EQ(host_.running.character.name, "Aldra");
  EXPECT_TRUE(HostTestMessageBoxes().empty());

  // Paths whose "C:" form passes 259 characters: one the chooser's buffer still holds, the shortest it cannot,
  // and a longer one.
  for (size_t length : {size_t{258}, size_t{259}, size_t{300}}) {
    // Five covers "/" and ".ksv". For example, length 258 with the 15-character folder gives 238
    // m's.
    const std::string tooLong = folder + "/" + std::string(length - folder.size() - 5, 'm') + ".ksv";
    ASSERT_EQ(tooLong.size(), length);
    // Each over-long path is tried with both commands; each must show one box captioned after the
    // command, raise only its Enter event and write nothing.
    for (bool save : {true, false}) {
      HostTestClearMessageBoxes();
      host_.events.clear();
      HostTestAnswerFileChooser(("C:" + tooLong).c_str());
      if (save) {
        SaveGameCommand(host_);
      } else {
        OpenGameCommand(host_);
      }
      const std::vector<HostMessageBoxRecord> boxes = HostTestMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u) << length << " " << save;
      EXPECT_EQ(boxes[0].caption, save ? "Save" : "Open");
      EXPECT_NE(boxes[0].text.find("its path is longer than the 257 characters this program takes"),
                std::string::npos)
          << boxes[0].text;
      EXPECT_EQ(host_.events, (std::vector<std::string>{save ? "SaveGameEnter" : "OpenGameEnter"}));
    }
  }
  // Only the 257-character file is left in the folder, so no over-long attempt created anything.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{std::string(237, 'n') + ".ksv"});
}

// With no game in progress, neither an event nor a chooser is started.
TEST_F(GameCommands, SaveWithoutAGameDoesNothing) {
  host_.inProgress = false;
  SaveGameCommand(host_);
  EXPECT_TRUE(host_.events.empty());
  EXPECT_TRUE(HostTestFileChoosers().empty());
}

TEST_F(GameCommands, OpenReplacesTheGameAndTakesItsPathAsTheSaveName) {
  HostTestAnswerFileChooser(temp_.WindowsPath("a.ksv").c_str());
  SaveGameCommand(host_);
  host_.running.character.name = "Other";
  host_.events.clear();
  // A 30 ms answer on the manual clock leaves time for at least one tick of the open chooser's
  // timer.
  HostTestUseManualClock(true);
  HostTestAnswerFileChooser(temp_.WindowsPath("a.ksv").c_str(), 30);
  OpenGameCommand(host_);
  EXPECT_EQ(host_.running.character.name, "Aldra");
  EXPECT_EQ(host_.events, (std::vector<std::string>{"OpenGameEnter", "OpenGameExit"}));
  EXPECT_EQ(HostTestFileChoosers().back().title, "Open");
  EXPECT_GE(TimerCounts()[kOpenChooserTimer], 1);
  EXPECT_EQ(GetSaveName(), "C:" + temp_.PosixPath("a.ksv"));
}

// The expected order puts "in progress" before "menus" and ends with the Main event. The old save
// name is cleared and the default sprite is taken.
TEST_F(GameCommands, NewGameRunsItsStepsInOrder) {
  host_.inProgress = false;
  SetSaveName("old.ksv");
  NewGameCommand(host_);
  EXPECT_EQ(host_.log, (Log{"create character", "drop sprite", "reset globals", "clear history", "event NewGame",
                            "name dialog", "race dialog", "default race and class", "creation dialog",
                            "reset masks", "repaint", "in progress", "menus", "resolve record", "event Main"}));
  EXPECT_EQ(GetSaveName(), "");
  EXPECT_EQ(GetPlayerSpriteName(), "default_hero");
}

// inProgress is true by default, so the command must take no step at all.
TEST_F(GameCommands, NewGameDoesNothingWhileAGameIsInProgress) {
  NewGameCommand(host_);
  EXPECT_TRUE(host_.log.empty());
}

// The quit set during the NewGame event still lets the name dialog run, then stops before the race
// choice and leaves no game in progress.
TEST_F(GameCommands, AQuitDuringNewGameStopsBeforeTheRaceChoice) {
  host_.inProgress = false;
  host_.quitOn = "NewGame";
  NewGameCommand(host_);
  EXPECT_EQ(host_.log, (Log{"create character", "drop sprite", "reset globals", "clear history", "event NewGame",
                            "name dialog"}));
  EXPECT_FALSE(host_.inProgress);
}

TEST_F(GameCommands, EndAndQuit) {
  struct Case {
    const char* what;
    bool inProgress;
    void (*command)(GameCommandHost&);
    Log expected;
    const char* newGameOn = "";
  } cases[] = {
      {"end", true, EndGameCommand, Join({kEndGame, {"event EndGame", "delete character"}})},
      // The new game's player stays.
      {"end whose event starts a new game", true, EndGameCommand, Join({kEndGame, {"event EndGame"}}), "EndGame"},
      {"end without a game", false, EndGameCommand, {}},
      {"quit", true, QuitGameCommand,
       Join({{"grey menus", "event QuitGame"}, kLeaveGame, {"release pools", "hide cursor", "stop"}})},
      {"quit without a game", false, QuitGameCommand, {"grey menus", "event QuitGame", "stop"}},
  };
  // One FakeHost serves every case, so each case resets the log, the flags and the running loop
  // first.
  for (const Case& c : cases) {
    host_.log.clear();
    host_.inProgress = c.inProgress;
    host_.newGameOn = c.newGameOn;
    host_.loopRunning = true;
    c.command(host_);
    EXPECT_EQ(host_.log, c.expected) << c.what;
  }
}

// A quit whose event asks for a save goes on only once the game is saved; a save cancelled or failed keeps the game
// running with its menus back. A quit asked while the event runs asks nothing more.
TEST_F(GameCommands, AQuitEndsTheGameOnlyWhenItsEventDidNotKeepIt) {
  // A file in a folder that does not exist, so the save fails and something must tell the player.
  const std::string missingFolder = temp_.WindowsPath("missing/Aldra.ksv");
  const Log kept = {"grey menus", "event QuitGame", "menus"};
  const Log saved = Join({{"grey menus", "event QuitGame"}, kLeaveGame, {"release pools", "hide cursor", "stop"}});
  struct Case {
    const char* what;
    std::function<void(GameCommandHost&)> duringQuit;
    Log expected;
    bool alert;
  } cases[] = {
      {"save cancelled", [](GameCommandHost& host) {
         HostTestAnswerFileChooser(nullptr);
         SaveGameCommand(host);
       }, kept, false},
      {"save failed", [&](GameCommandHost& host) {
         HostTestAnswerFileChooser(missingFolder.c_str());
         SaveGameCommand(host);
       }, kept, true},
      {"save done", [&](GameCommandHost& host) {
         HostTestAnswerFileChooser(temp_.WindowsPath("Aldra.ksv").c_str());
         SaveGameCommand(host);
       }, saved, false},
      {"quit again", [](GameCommandHost& host) { QuitGameCommand(host); }, saved, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.log.clear();
    host_.alerts.clear();
    HostTestClearMessageBoxes();
    host_.inProgress = true;
    host_.loopRunning = true;
    // The script runs the case's command while the QuitGame event is in progress. It removes the
    // nested save's "event Save..." lines (a prefix test via rfind at 0), so expected logs list
    // only the quit's own steps.
    host_.scripts["QuitGame"] = [&] {
      c.duringQuit(host_);
      host_.log.erase(std::remove_if(host_.log.begin(), host_.log.end(),
                                     [](const std::string& line) { return line.rfind("event Save", 0) == 0; }),
                      host_.log.end());
    };
    QuitGameCommand(host_);
    EXPECT_EQ(host_.log, c.expected);
    // The failure may reach the player through ShowAlert or through a message box; either counts.
    EXPECT_EQ(!host_.alerts.empty() || !HostTestMessageBoxes().empty(), c.alert);
  }
  // Kept games do not carry their keeping over to the next quit, nor does a save cancelled outside a quit.
  host_.scripts.clear();
  HostTestAnswerFileChooser(nullptr);
  SaveGameCommand(host_);
  host_.log.clear();
  host_.inProgress = true;
  host_.loopRunning = true;
  QuitGameCommand(host_);
  EXPECT_EQ(host_.log, saved);
}

// An empty name falls back to the host's default sprite, and each call drops the tile-map player
// once.
TEST_F(GameCommands, PlayerSpriteNameFallsBackToTheDefault) {
  SetPlayerSpriteName(host_, "knight");
  EXPECT_EQ(GetPlayerSpriteName(), "knight");
  SetPlayerSpriteName(host_, "");
  EXPECT_EQ(GetPlayerSpriteName(), "default_hero");
  EXPECT_EQ(host_.log, (Log{"drop sprite", "drop sprite"}));
}

}  // namespace
