/*
 * Checks that a scenario Config built by the scenario writer, placed in a temporary folder beside
 * a "cs.cfg" start-up file, passes through ReadStartupConfig and then ReadScenarioConfig into the
 * accessors the game reads. Before each test the fixture makes the host headless, clears the
 * option store and makes the temporary folder the platform's default folder; TearDown undoes this
 * in reverse. Tests that read more than once call ShutdownGame between reads, so each read starts
 * with no scenario loaded. The last tests run only the start-up step, to check the data path, the
 * window switch and the key options.
 */
#include "game/shell/scenario_config.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/dialogs/screen_layouts.h"
#include "game/rules/game_state.h"
#include "game/rules/string_list.h"
#include "game/shell/main_function.h"
#include "game/shell/main_window.h"
#include "game/shell/media/music_player.h"
#include "game/shell/data/option_store.h"
#include "game/shell/data/preferences.h"
#include "game/shell/startup_options.h"
#include "game/world/location_spot_list.h"
#include "host/testing.h"
#include "platform/core/file_manager.h"
#include "tests/support/temp_folder.h"
#include "tools/scenario_writer/config_writer.h"

namespace sw = scenario_writer;

namespace {

// Reads a Config written by the scenario writer, through the start-up options as the program does.
class ScenarioConfigTest : public ::testing::Test {
 protected:
  // The file system is started before the folder is resolved and made the default, so the relative
  // names "cs.cfg" and "Vale/Config" are found in the temporary folder. A failed ASSERT here stops
  // the test before it runs.
  void SetUp() override {
    HostTestSetHeadless(true);
    ResetOptionStore();
    ASSERT_EQ(PlatformFileSystemStartup(), kPlatformNoError);
    ASSERT_EQ(PlatformResolveFolder(0, ("/C" + temp_.Posix()).c_str(), &folder_), kPlatformNoError);
    ASSERT_EQ(PlatformSetDefaultFolder(folder_, static_cast<const char*>(nullptr)), kPlatformNoError);
  }
  // ShutdownGame runs before the folder and file system are released. The option store is cleared
  // again so that no option from this test reaches the next one.
  void TearDown() override {
    ShutdownGame();
    PlatformReleaseFolder(folder_);
    PlatformFileSystemShutdown();
    ResetOptionStore();
  }

  // Both files are rewritten on every call. A nonzero start-up result returns false before the
  // scenario is read. Otherwise the result is whatever ReadScenarioConfig returns.
  bool Read(const sw::ConfigSpec& fileSpec, const std::string& startup = "-pVale") {
    sw::Bytes bytes = sw::EncodeConfig(fileSpec);
    temp_.WriteFile("Vale/Config", std::string(bytes.begin(), bytes.end()));
    temp_.WriteFile("cs.cfg", startup);
    if (ReadStartupConfig(StartupWindowParams{}) != 0) return false;
    return ReadScenarioConfig();
  }

  TempFolder temp_;
  FolderRef folder_ = 0;
};

TEST_F(ScenarioConfigTest, EveryFieldReachesItsOwner) {
  sw::ConfigSpec fileSpec;
  fileSpec.scenarioName = "Vale";
  fileSpec.secondName = "Of Mists";
  fileSpec.pluginsEnabled = 1;
  fileSpec.optionFlags[0] = 1;
  fileSpec.optionFlags[14] = 7;
  fileSpec.layouts.resize(40);
  fileSpec.layouts[16] = sw::LayoutSpec{"Screen.png", {{"Portrait", 20, 10, 30, 40}}};
  fileSpec.layouts[39].name = "Dropped";
  fileSpec.globalNames = {"gb_door", "gb_Key"};
  fileSpec.spots = {{"q", 0, "Quit"}, {"H", 1, "Help"}};
  fileSpec.askPlayerName = 0;
  fileSpec.characterCreation = 0;
  fileSpec.screenFades = 1;
  fileSpec.windowMode = 2;
  fileSpec.screenWidth = 800;
  fileSpec.screenHeight = 600;
  fileSpec.menuBar = 0;
  fileSpec.menuLists = {{"Help", {{"Rules", "Rules"}}}, {"File", {{"-", ""}}}, {"Game", {{"Map/m", "Map"}}},
                    {"Extra", {{"Dropped", "X"}}}};
  fileSpec.defaultPlayerSprite = "Hero";
  fileSpec.depthCode = 1;
  fileSpec.mapText = "Gold pile";
  ASSERT_TRUE(Read(fileSpec));

  EXPECT_EQ(GetScenarioName(), "Vale");
  EXPECT_EQ(GetScenarioSecondName(), "Of Mists");
  EXPECT_EQ(GetOptionFlag(0), 1);
  EXPECT_EQ(GetOptionFlag(1), 0);
  // A nonzero flag byte is read as 1: the 7 stored at index 14 comes back as 1.
  EXPECT_EQ(GetOptionFlag(14), 1);
  ASSERT_NE(GetLayout(16), nullptr);
  EXPECT_EQ(GetLayout(16)->GetName(), "Screen.png");
  const LayoutElement* portrait = GetLayout(16)->GetElement(0);
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->name, "Portrait");
  EXPECT_EQ(portrait->GetRect(), (Bounds{20, 10, 30, 40}));
  // The rectangle starts at x 20 with width 30, so its right edge is 50. Contains counts that edge
  // as inside, so 50 is in and 51 is out. The same holds vertically: 10 plus 40 gives 50.
  EXPECT_TRUE(portrait->Contains(50, 50));
  EXPECT_FALSE(portrait->Contains(51, 50));
  EXPECT_EQ(GetLayout(34), nullptr);
  EXPECT_EQ(GetLayout(35), nullptr);
  EXPECT_TRUE(GlobalEntryExists("gb_Key"));
  // Lookup of global names is case-sensitive: "gb_Key" exists and "gb_key" does not.
  EXPECT_FALSE(GlobalEntryExists("gb_key"));
  ASSERT_NE(GetGlobalSpotList(), nullptr);
  ASSERT_EQ(GetGlobalSpotList()->Entries().size(), 2u);
  EXPECT_EQ(GetGlobalSpotList()->Entries()[1].eventName, "Help");
  EXPECT_EQ(GetAskPlayerName(), 0);
  EXPECT_EQ(GetShowCharacterCreation(), 0);
  EXPECT_EQ(GetScreenFadeEnabled(), 1);
  EXPECT_EQ(GetWindowMode(), 2);
  EXPECT_EQ(GetScreenWidth(), 800);
  EXPECT_EQ(GetScreenHeight(), 600);
  EXPECT_EQ(GetMenuBarEnabled(), 0);
  ASSERT_NE(GetMenuList(kMenuListGame), nullptr);
  EXPECT_EQ(GetMenuList(kMenuListGame)->GetString(0), "Map/m");
  EXPECT_EQ(GetMenuList(kMenuListHelp)->GetString(0), "Rules");
  // An index below zero or past the list's end gives an empty string rather than failing.
  EXPECT_EQ(GetMenuList(kMenuListHelp)->GetString(-1), "");
  EXPECT_EQ(GetMenuList(kMenuListHelp)->GetString(32768), "");
  EXPECT_EQ(GetDefaultPlayerSpriteName(), "Hero");
  EXPECT_EQ(GetScreenDepth(), 16);
  EXPECT_EQ(GetPileItemName(), "Gold pile");
}

// pluginsEnabled is left at 0, so every flag reads 0 even though all of them are stored as 1.
TEST_F(ScenarioConfigTest, WithoutPlugInsTheOptionBytesAreSkipped) {
  sw::ConfigSpec fileSpec;
  fileSpec.optionFlags.fill(1);
  ASSERT_TRUE(Read(fileSpec));
  for (int i = 0; i < kOptionFlagCount; ++i) EXPECT_EQ(GetOptionFlag(i), 0);
}

TEST_F(ScenarioConfigTest, DepthCodes) {
  // Code 3 has no depth of its own and gives 8, as code 0 does.
  for (auto [code, depth] : {std::pair{0, 8}, {1, 16}, {2, 32}, {3, 8}}) {
    sw::ConfigSpec fileSpec;
    fileSpec.depthCode = static_cast<int16_t>(code);
    ASSERT_TRUE(Read(fileSpec));
    EXPECT_EQ(GetScreenDepth(), depth) << code;
    ShutdownGame();
  }
}

TEST_F(ScenarioConfigTest, WindowedSwitchKeepsTheWindowMode) {
  sw::ConfigSpec fileSpec;
  fileSpec.windowMode = 2;
  // The "-w" switch sets window mode 1 whatever mode the Config holds.
  ASSERT_TRUE(Read(fileSpec, "-w -pVale"));
  EXPECT_EQ(GetWindowMode(), 1);
}

TEST_F(ScenarioConfigTest, MusicVolumeComesFromThePreferences) {
  // The stored value as a strict decimal number: what is not one gives 0. A value too large to be scaled to the
  // player's volume in 32 bits stops at the largest that can be.
  const std::pair<const char*, int> cases[] = {
      {"40", 40}, {"0", 0},         {"150", 150},           {"-5", -5},
      {"loud", 0}, {"4 0", 0}, {"99999999", INT32_MAX / 256}, {"-99999999", -(INT32_MAX / 256)},
  };
  for (auto [stored, volume] : cases) {
    sw::ConfigSpec fileSpec;
    fileSpec.scenarioName = "Tune";
    PrefsFile prefs("Tune");
    prefs.Set("music_volume", stored);
    ASSERT_TRUE(prefs.Save());
    ASSERT_TRUE(Read(fileSpec));
    // The clamped case gives INT32_MAX / 256, which is 8388607.
    EXPECT_EQ(MusicVolume(), volume) << stored;
    ShutdownGame();
  }
  // Puts the shared music volume back to 100 after the loop's stored values.
  SetMusicVolume(100);
}

TEST_F(ScenarioConfigTest, ShortTableLeavesEmptyLayoutsAndAMissingConfigFails) {
  sw::ConfigSpec fileSpec;
  fileSpec.layouts.resize(2);
  fileSpec.layouts[1].name = "One";
  ASSERT_TRUE(Read(fileSpec));
  ASSERT_NE(GetLayout(1), nullptr);
  EXPECT_EQ(GetLayout(1)->GetName(), "One");
  ShutdownGame();

  // The folder "Other" exists only because of this file; it holds no Config. The start-up step
  // accepts the folder, but the scenario read fails.
  temp_.WriteFile("Other/readme", "x");
  temp_.WriteFile("cs.cfg", "-pOther");
  ASSERT_EQ(ReadStartupConfig(StartupWindowParams{}), 0);
  EXPECT_FALSE(ReadScenarioConfig());
}

TEST_F(ScenarioConfigTest, DataPathChecks) {
  temp_.WriteFile("cs.cfg", "-pMissing.dat");
  // A path that does not exist is refused, yet it is still kept as the data path.
  EXPECT_EQ(ReadStartupConfig(StartupWindowParams{}), kStartupBadDataPath);
  EXPECT_EQ(GetDataPath(), "Missing.dat");
  ShutdownGame();
  temp_.WriteFile("cs.cfg", "-f");
  EXPECT_EQ(ReadStartupConfig(StartupWindowParams{}), kStartupBadDataPath);
  EXPECT_EQ(GetDataPath(), "");  // the "-p" value, of which there is none
  ShutdownGame();
  // A folder is a folder whatever its name, and the file's line break is no part of the path.
  temp_.WriteFile("Data.v2/Config", "x");
  temp_.WriteFile("cs.cfg", "-f -pData.v2\r\n");
  EXPECT_EQ(ReadStartupConfig(StartupWindowParams{}), 0);
  // A folder path is given a trailing slash, and the "\r\n" is stripped from it.
  EXPECT_EQ(GetDataPath(), "Data.v2/");
}

// The three keys take the first character of their option's value: x, z and j when absent, 0 when the option is
// there with nothing after it.
TEST_F(ScenarioConfigTest, KeyOptionsTakeTheFirstCharacterOfTheirValue) {
  // The expected codes for the a, b and j keys on each start-up line.
  struct Case {
    const char* text;
    int32_t a, b, j;
  } cases[] = {
      {"-pVale", 'x', 'z', 'j'},
      {"-pVale -aqr -bw -jk", 'q', 'w', 'k'},
      {"-a -b -j -pVale", 0, 0, 0},
      {"-pVale -j", 'x', 'z', 0},
  };
  // Only ReadStartupConfig runs in this test, so the Config just has to exist; its content is
  // never parsed.
  temp_.WriteFile("Vale/Config", "x");
  for (const Case& c : cases) {
    temp_.WriteFile("cs.cfg", c.text);
    ASSERT_EQ(ReadStartupConfig(StartupWindowParams{}), 0) << c.text;
    EXPECT_EQ(GetOptionA(), c.a) << c.text;
    EXPECT_EQ(GetOptionB(), c.b) << c.text;
    EXPECT_EQ(GetOptionJ(), c.j) << c.text;
    ShutdownGame();
  }
}

}  // namespace
