// Map locations entered and left as the player meets them: the player placed by the edge the previous map was
// left at, a map shown again from under a still screen, maps that are missing or damaged refused before anything
// changes, the interface's panel that fires only once armed, the player replaced or deleted while a map is shown,
// a game saved on a map and opened elsewhere, a game opened over another that saves back the history it was
// saved with, the place its exit event sees and the screen under its message, menu commands that come while a
// map is read, and a map entered and ticked with no player.
#include "game/world/map_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/dialogs/about_dialog.h"
#include "game/dialogs/message_dialog.h"
#include "game/dialogs/modal_dialog_driver.h"
#include "game/dialogs/progress_dialog.h"
#include "game/dialogs/screen_layouts.h"
#include "game/dialogs/view_layer.h"
#include "game/graphics/bitmap.h"
#include "game/shell/main_window.h"
#include "game/shell/media/media_lookup.h"
#include "game/shell/media/music_player.h"
#include "game/shell/menus.h"
#include "game/shell/saved_game_file.h"
#include "game/shell/scenario_config.h"
#include "game/world/pause_overlay.h"
#include "game/world/scene_view.h"
#include "host/user.h"
#include "tests/game/world/map_location_fixture.h"

namespace {

using namespace map_test;
using namespace test_support::script;

// A field of 6 x 5 cells with a rock at (2, 3).
const std::vector<std::string> kField = {"......", "......", "......", "..#...", "......"};

class MapLocationTest : public MapLocationFixture {
 protected:
  // The field with the still screen "Hut" beyond the edges whose exits name it, the player on it at (x, y).
  void StartOnAFieldBesideTheHut(const std::array<std::string, 4>& exits, int32_t x, int32_t y) {
    sw::MapLocationSpec fields;
    fields.exits = exits;
    AddMap("Field", MapOf(kField), fields);
    AddScreen("Hut");
    Start();
    ASSERT_EQ(EnterAt("Field", x, y), 0);
    Pass();
  }
};

TEST_F(MapLocationTest, ThePlayerComesInByTheEdgeThePreviousMapWasLeftAtOnAFreeCell) {
  AddMap("Field", MapOf(kField));
  Start();
  struct Case {
    const char* what;
    int32_t exit, x, y;
    int32_t endX, endY, facing;
  } cases[] = {
      {"over the top: the second row from the bottom", kExitTop, 4, 0, 4, 3, 1},
      {"over the top from a wider map", kExitTop, 9, 0, 4, 3, 1},
      {"over the top onto the rock: the first free cell around it", kExitTop, 2, 0, 1, 2, 1},
      {"over the bottom: the second row", kExitBottom, 3, 4, 3, 1, 5},
      {"over the right edge: the second column", kExitRight, 5, 2, 1, 2, 3},
      {"over the right edge from a higher map: the last row", kExitRight, 5, 8, 1, 4, 3},
      {"over the left edge: the second column from the right", kExitLeft, 0, 1, 4, 1, 7},
      {"no exit: the cell kept", kNoExit, 3, 1, 3, 1, 1},
      {"no exit onto the rock: the cell kept all the same", kNoExit, 2, 3, 2, 3, 1},
      {"no exit, off the map: the nearest corner", kNoExit, kOffMapCell, kOffMapCell, 5, 4, 1},
  };
  for (const Case& c : cases) {
    Player().SetPosition(c.x, c.y);
    SetPendingExit(c.exit);
    ASSERT_EQ(Find("Field")->Enter(), 0) << c.what;
    EXPECT_TRUE(IsCurrent("Field")) << c.what;
    EXPECT_EQ(Player().x, c.endX) << c.what;
    EXPECT_EQ(Player().y, c.endY) << c.what;
    EXPECT_EQ(Player().facing, c.facing) << c.what;
    EXPECT_EQ(GetPendingExit(), kNoExit) << c.what;
    ASSERT_NE(Player().sprite, nullptr) << c.what;
    EXPECT_EQ(Player().sprite->PositionX(), c.endX * kCell + kCell / 2) << c.what;
    Find("Field")->Leave();
  }
}

// Put on the last row by the right edge, the player stays on a map whose bottom row leads away until it steps.
TEST_F(MapLocationTest, ThePlayerPutOnTheRowOfABottomExitStaysThereUntilItSteps) {
  sw::MapLocationSpec fields;
  fields.exits = {"", "South", "", ""};
  AddMap("Field", MapOf(kField), fields);
  AddMap("South", MapOf(kField));
  Start();
  Player().SetPosition(5, 8);
  SetPendingExit(kExitRight);
  ASSERT_EQ(Find("Field")->Enter(), 0);
  EXPECT_EQ(Player().x, 1);
  EXPECT_EQ(Player().y, 4);
  Passes(5);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(GetPendingExit(), kNoExit);
  // A step along the row takes the exit.
  PressKeys({kSlotRight});
  Settle();
  Pass();
  EXPECT_TRUE(IsCurrent("South"));
}

TEST_F(MapLocationTest, AMapShownAgainFromUnderAStillScreenIsNeitherReadAgainNorRunsItsEvents) {
  sw::MapLocationSpec fields;
  fields.enterEvent = "Counted";
  AddMap("Field", MapOf(kField), fields);
  AddScreen("Hut");
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  EXPECT_EQ(Global("gb_count"), "1");
  const TileMap* map = MapNamed("Field")->Map();
  const uint64_t generation = map->Generation();
  // The still screen remembers the map, which stays loaded beneath it.
  Find("Hut")->Enter();
  EXPECT_TRUE(IsCurrent("Hut"));
  EXPECT_TRUE(Find("Field")->IsActive());
  ASSERT_TRUE(LocationHistory::GoBack());
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(MapNamed("Field")->Map(), map);
  EXPECT_TRUE(IsCurrentMap(generation));
  EXPECT_EQ(Global("gb_count"), "1");
  EXPECT_EQ(Player().x, 3);
  EXPECT_EQ(Player().y, 1);
  // Going back to the map shown reads it again.
  LocationHistory::Push();
  ASSERT_TRUE(LocationHistory::GoBack());
  EXPECT_FALSE(IsCurrentMap(generation));
  EXPECT_EQ(Global("gb_count"), "2");
}

// An enter event that opens a still screen over the map leaves it loaded: its enter actions still run.
TEST_F(MapLocationTest, AStillScreenOpenedByTheEnterEventLetsTheEnterActionsRun) {
  AddEvent("ToHut", {{Travel("Hut")}});
  sw::MapLocationSpec fields;
  fields.enterEvent = "ToHut";
  fields.enterActions = {{Set("gb_hit", "acted")}, {}, 0};
  AddMap("Field", MapOf(kField), fields);
  AddScreen("Hut");
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  EXPECT_TRUE(IsCurrent("Hut"));
  EXPECT_TRUE(Find("Field")->IsActive());
  EXPECT_EQ(Global("gb_hit"), "acted");
}

// An edge that leads to a still screen: coming back to the map from the screen leaves the player on the map.
TEST_F(MapLocationTest, ComingBackFromAStillScreenBeyondAnEdgeStaysOnTheMap) {
  StartOnAFieldBesideTheHut({"", "", "Hut", ""}, 4, 1);
  PressKeys({kSlotRight});
  Settle();
  Pass();
  ASSERT_TRUE(IsCurrent("Hut"));
  EXPECT_TRUE(Find("Field")->IsActive());
  ASSERT_TRUE(LocationHistory::GoBack());
  Passes(3);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(GetPendingExit(), kNoExit);
  EXPECT_EQ(Player().x, 5);
  EXPECT_EQ(Player().y, 1);
}

TEST_F(MapLocationTest, AMissingOrDamagedMapIsRefusedAndThePlayerStaysWhereItWas) {
  AddMap("Field", MapOf(kField));
  Files().Add(sw::LocationRecordPath("Gone"), sw::EncodeMapLocation({}));
  sw::Bytes damaged = sw::EncodeTileMap(MapOf(kField));
  damaged.resize(damaged.size() / 2);
  Files().Add("Maps/Broken.cma", damaged);
  Files().Add(sw::LocationRecordPath("Broken"), sw::EncodeMapLocation({}));
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  const TileMap* map = MapNamed("Field")->Map();
  for (const char* name : {"Gone", "Broken"}) {
    SetPendingExit(kExitRight);
    EXPECT_NE(Find(name)->Enter(), 0) << name;
    EXPECT_FALSE(Find(name)->IsActive()) << name;
    EXPECT_TRUE(IsCurrent("Field")) << name;
    EXPECT_EQ(MapNamed("Field")->Map(), map) << name;
    EXPECT_EQ(GetCurrentTileMap(), map) << name;
    EXPECT_EQ(Player().x, 3) << name;
    EXPECT_EQ(Player().y, 1) << name;
    EXPECT_EQ(GetPendingExit(), kNoExit) << name;
  }
}

TEST_F(MapLocationTest, AMapEnteredWithNoPlayerStillMakesItsPicturesResidentClearsTheViewAndTellsTheHover) {
  sw::TileMapSpec file = MapOf(kField);
  file.stampPictures = {"rock.bmp"};
  file.characters = {{5, 4, 1, "Wolf", ""}};
  AddMap("Field", file);
  AddPicture("Pictures/rock.bmp", sw::Canvas(8, 8, sw::Rgb{90, 90, 90}));
  Start();
  DeleteCurrentCharacter();
  // What an earlier frame left in the game view's back buffer, far from the map's cells.
  Bitmap* back = GetSceneView()->GetBackBuffer();
  ASSERT_NE(back, nullptr);
  const int32_t x = back->width - 1, y = back->height - 1;
  std::memset(back->PixelAt(x, y), 0x7f, static_cast<size_t>(back->BytesPerPixel()));
  SetPendingExit(kExitRight);
  ASSERT_EQ(Find("Field")->Enter(), 0);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(GetPendingExit(), kNoExit);
  const TileMap* map = MapNamed("Field")->Map();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->StampCount(), 1);
  EXPECT_NE(map->Stamp(0)->Still(), nullptr);
  ASSERT_EQ(map->CharacterCount(), 1);
  const PictureRef* figure = map->Characters()[0]->sprite->GetPictureRef();
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(figure->Set(), nullptr);
  EXPECT_TRUE(figure->Set()->IsLoaded());
  const uint8_t* pixel = back->PixelAt(x, y);
  EXPECT_TRUE(std::all_of(pixel, pixel + back->BytesPerPixel(), [](uint8_t byte) { return byte == 0; }));
  // The map's ticks still tell what lies under the pointer.
  Character* wolf = map->Characters()[0].get();
  const Bounds& rect = map->ViewRect();
  Input::SetMousePosition(static_cast<int32_t>(wolf->sprite->PositionX()) - GetSceneView()->ScrollX() + rect.x,
                          static_cast<int32_t>(wolf->sprite->PositionY()) - GetSceneView()->ScrollY() + rect.y);
  Passes(3);
  EXPECT_EQ(map->hoveredCharacter, wolf);
  // A player made afterwards comes onto the map at its next entry as any player does.
  CreateCurrentCharacter();
  Find("Field")->Leave();
  ASSERT_EQ(EnterAt("Field", 1, 1), 0);
  EXPECT_EQ(Player().x, 1);
  EXPECT_EQ(Player().y, 1);
}

TEST_F(MapLocationTest, AnEdgeExitIntoAMissingMapIsTriedOnceNotOnEveryPass) {
  sw::MapLocationSpec fields;
  fields.exits = {"", "", "Gone", ""};
  AddMap("Field", MapOf(kField), fields);
  Files().Add(sw::LocationRecordPath("Gone"), sw::EncodeMapLocation({}));
  Start();
  ASSERT_EQ(EnterAt("Field", 4, 1), 0);
  Pass();
  PressKeys({kSlotRight});
  Settle();
  EXPECT_EQ(Player().x, 5);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(GetPendingExit(), kNoExit);
  // Another try would set the buttons idle as every entry does: a button held on the player's cell stays down.
  const Point centre = MapNamed("Field")->Map()->CellCenter(5, 1);
  Input::OnLeftButton(centre.x, centre.y, kButtonDown);
  Passes(3);
  int32_t buttons = 0;
  Input::GetMouse(nullptr, nullptr, &buttons);
  EXPECT_NE(buttons & kButtonDown, 0);
  EXPECT_TRUE(IsCurrent("Field"));
}

TEST_F(MapLocationTest, TravellingFreesThePlayersCellsOnlyOnceTheEntrySucceeded) {
  AddMap("Field", MapOf(kField));
  AddScreen("Hut");
  Files().Add(sw::LocationRecordPath("Gone"), sw::EncodeMapLocation({}));
  AddEvent("ToGone", {{Travel("Gone")}});
  AddEvent("ToHut", {{Travel("Hut")}});
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  TileMap* map = MapNamed("Field")->Map();
  struct Case {
    const char* event;
    const char* endsAt;
    uint8_t flag;  // of the player's cell and the cell it held for its step
  } cases[] = {{"ToGone", "Field", 0}, {"ToHut", "Hut", 1}};
  for (const Case& c : cases) {
    map->SetCellFlag(3, 1, 0);
    Player().ReserveCell(4, 1);
    Run(c.event);
    EXPECT_TRUE(IsCurrent(c.endsAt)) << c.event;
    EXPECT_EQ(GetCurrentTileMap(), map) << c.event;
    EXPECT_EQ(map->GetCellFlag(3, 1), c.flag) << c.event;
    EXPECT_EQ(map->GetCellFlag(4, 1), c.flag) << c.event;
  }
}

// The map inside layout 17: the map above, the panel below it with the portrait and ten buttons.
class MapPanelTest : public MapLocationFixture {
 protected:
  void SetUp() override {
    MapLocationFixture::SetUp();
    Config().layouts[17].name = "Panel.bmp";
    AddPicture("Pictures/Panel.bmp", sw::Canvas(640, 480, sw::Rgb{90, 90, 90}));
    auto& elements = Config().layouts[17].elements;
    elements.resize(40);
    elements[0] = {"portrait", 0, 400, 40, 40};
    elements[28] = {"map", 0, 0, 640, 400};
    for (int16_t i = 30; i < 40; ++i) elements[static_cast<size_t>(i)] = {"button", int16_t(50 + 40 * (i - 30)), 440, 30, 30};
    // With gb_count "away" the portrait opens the still screen "Hut" over the map.
    AddEvent("MapPortrait", {{Set("gb_hit", "portrait"), If("gb_count,is equal to,away", "away", "")},
                             {Labelled("away", Travel("Hut"))}});
    AddScreen("Hut");
    for (int i = 1; i <= 10; ++i) AddEvent("MapButton" + std::to_string(i), {{Set("gb_hit", std::to_string(i))}});
    sw::MapLocationSpec fields;
    fields.interface = 1;
    AddMap("Field", MapOf(kField), fields);
  }
  static void Click(int32_t x, int32_t y) {
    Input::OnLeftButton(x, y, kButtonDown);
    Input::OnLeftButton(x, y, kButtonUp);
    Pass();
  }
  static void MoveTo(int32_t x, int32_t y) {
    Input::SetMousePosition(x, y);
    Pass();
  }
};

TEST_F(MapPanelTest, APanelClickFiresOnlyAfterAPassOnThePanelWithoutOne) {
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  EXPECT_EQ(MapNamed("Field")->OriginY(), 0);
  MoveTo(300, 200);  // on the map: disarmed
  EXPECT_FALSE(MapNamed("Field")->IsPanelArmed());
  Click(255, 450);  // element 35, in the first pass on the panel: consumed
  EXPECT_EQ(Global("gb_hit"), "");
  EXPECT_FALSE(Input::WasClicked());
  MoveTo(255, 450);  // no click: armed
  EXPECT_TRUE(MapNamed("Field")->IsPanelArmed());
  struct Case {
    int32_t x, y;
    const char* fired;
  } cases[] = {{255, 450, "6"}, {10, 410, "portrait"}, {55, 445, "1"}, {415, 469, "10"}, {45, 460, ""}};
  for (const Case& c : cases) {
    SetGlobal("gb_hit", "");
    Click(c.x, c.y);
    EXPECT_EQ(Global("gb_hit"), c.fired) << c.x << "," << c.y;
  }
  // Leaving the map takes the panel's layers away with it.
  ASSERT_TRUE(GetLayout(17)->PanelLayer().IsMade());
  Find("Field")->Leave();
  EXPECT_FALSE(GetLayout(17)->PanelLayer().IsMade());
}

TEST_F(MapPanelTest, WhilePausedAPanelClickOnlyArmsIt) {
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  MoveTo(300, 200);
  SetGamePaused(true);
  Click(255, 450);
  EXPECT_EQ(Global("gb_hit"), "");
  EXPECT_TRUE(MapNamed("Field")->IsPanelArmed());
  SetGamePaused(false);
  Click(255, 450);
  EXPECT_EQ(Global("gb_hit"), "6");
}

// A click as a person makes it: the button held over a few passes, then let go, each message telling the other
// buttons up as the window procedure does, the states aged after each pass as the message pump does. The panel's
// button fires however long the press was held and however often that is done, after clicks on the map too; a
// middle button held on the panel clicks nothing.
TEST_F(MapPanelTest, APanelButtonHeldOverPassesFiresOnItsRelease) {
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  const auto tell = [](void (*button)(int32_t, int32_t, int32_t), int32_t x, int32_t y, int32_t value) {
    void (*const buttons[])(int32_t, int32_t, int32_t) = {Input::OnLeftButton, Input::OnMiddleButton,
                                                          Input::OnRightButton};
    button(x, y, value);
    for (auto other : buttons) {
      if (other != button) other(x, y, kButtonUpByFlags);
    }
  };
  // The pump ages the states once it has dispatched the messages, before the next pass.
  const auto press = [&](void (*button)(int32_t, int32_t, int32_t), int32_t x, int32_t y, int32_t held) {
    tell(button, x, y, kButtonDown);
    Input::AgeButtons();
    for (int32_t i = 0; i < held; ++i) Pass();
    tell(button, x, y, kButtonUp);
    Input::AgeButtons();
    Pass();
  };
  // On the map first: the player walks a little towards the click.
  press(Input::OnLeftButton, 300, 200, 3);
  Passes(4);
  MoveTo(255, 450);
  Passes(3);
  ASSERT_TRUE(MapNamed("Field")->IsPanelArmed());
  for (int32_t held : {1, 2, 3, 6, 2}) {
    SetGlobal("gb_hit", "");
    press(Input::OnLeftButton, 255, 450, held);
    EXPECT_EQ(Global("gb_hit"), "6") << "held over " << held << " passes";
    Passes(2);
  }
  SetGlobal("gb_hit", "");
  press(Input::OnMiddleButton, 255, 450, 3);
  EXPECT_EQ(Global("gb_hit"), "");
  // Back on the map and on the panel again.
  press(Input::OnLeftButton, 300, 200, 2);
  MoveTo(55, 445);
  Passes(2);
  press(Input::OnLeftButton, 55, 445, 3);
  EXPECT_EQ(Global("gb_hit"), "1");
}

// A spot, the portrait or a shortcut that opens a still screen over the map: the map, loaded beneath it, still
// takes its tick in that pass, and the click and the double click are cleared.
TEST_F(MapPanelTest, AStillScreenOpenedOverTheMapLeavesTheRestOfThePassToRun) {
  AddEvent("ToHut", {{Travel("Hut")}});
  AddPicture("Pictures/spot.bmp", sw::Canvas(16, 16));
  sw::MapLocationSpec fields;
  fields.interface = 1;
  fields.shortcuts = {{"h", 0, "ToHut"}};
  AddMap("Meadow", MapOf(kField), fields);
  Start();
  ASSERT_EQ(EnterAt("Meadow", 0, 1), 0);
  GetCurrentTileMap()->AddPictureSprite("spot.bmp", 100, 100, "door", 1, "ToHut");
  SetGlobal("gb_count", "away");
  enum class Opener { kSpot, kPortrait, kShortcut };
  for (Opener opener : {Opener::kSpot, Opener::kPortrait, Opener::kShortcut}) {
    ASSERT_EQ(Find("Meadow")->Enter(), 0);
    ASSERT_TRUE(IsCurrent("Meadow"));
    // The pointer rests where it will click (on the panel, that arms it); the player starts a step right.
    const SceneView* view = GetSceneView();
    const int32_t x = opener == Opener::kSpot ? 104 - view->ScrollX() : 10;
    const int32_t y = opener == Opener::kSpot ? 104 - view->ScrollY() : 410;
    MoveTo(x, y);
    PressKeys({kSlotRight});
    const Sprite* figure = Player().sprite.get();
    ASSERT_TRUE(figure != nullptr && figure->IsBusy());
    const float before = figure->PositionX();
    if (opener == Opener::kShortcut) {
      Input::SetKey('h', 1);
    } else {
      Input::OnLeftButton(x, y, kButtonDown);
      Input::OnLeftButton(x, y, kButtonUp);
    }
    Input::OnLeftButton(x, y, kButtonDoubleClick);
    Pass();
    Input::SetKey('h', 0);
    EXPECT_TRUE(IsCurrent("Hut")) << static_cast<int>(opener);
    EXPECT_EQ(figure->PositionX(), before + 8) << static_cast<int>(opener);
    EXPECT_FALSE(Input::WasClicked()) << static_cast<int>(opener);
    EXPECT_FALSE(Input::WasDoubleClicked()) << static_cast<int>(opener);
    Find("Meadow")->Enter();
    Settle();
  }
}

// Without the interface (its panel picture did not load) the map leaves layout 17's layers as they are.
TEST_F(MapPanelTest, AMapWhosePanelDidNotLoadLeavesTheLayoutsLayersAlone) {
  Config().layouts[17].name = "Missing.bmp";
  Start();
  ASSERT_EQ(EnterAt("Field", 3, 1), 0);
  EXPECT_FALSE(Find("Field")->HasInterface());
  Layout* layout = GetLayout(17);
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(layout->PanelLayer().Make(ScreenBounds()));
  Find("Field")->Leave();
  EXPECT_FALSE(Find("Field")->IsActive());
  EXPECT_TRUE(layout->PanelLayer().IsMade());
}

TEST_F(MapLocationTest, ThePlayerReplacedOrDeletedOnAShownMapLeavesNoFigureOfItsOwnBehind) {
  AddMap("Field", MapOf(kField));
  struct Case {
    const char* what;
    void (*replace)();
  } cases[] = {
      {"another character made current", [] { SetCurrentCharacter(new Character); }},
      {"a new character created, as a new or opened game does", CreateCurrentCharacter},
      {"deleted, as ending the game does, then created", [] {
         DeleteCurrentCharacter();
         CreateCurrentCharacter();
       }},
  };
  Start();
  for (const Case& c : cases) {
    ASSERT_EQ(EnterAt("Field", 2, 2), 0) << c.what;
    TileMap* map = MapNamed("Field")->Map();
    map->FocusPlayer(3);
    Pass();
    c.replace();
    EXPECT_EQ(map->GetFocus(), nullptr) << c.what;
    // The map's passes and the keyboard's path finding go over the figures it still lists.
    Player().base.speed = 8;
    Player().RecalculateStats();
    PressKeys({kSlotRight});
    Passes(3);
    Find("Field")->Leave();
  }
}

TEST_F(MapLocationTest, AGameSavedOnAMapAndOpenedElsewhereComesBackOnTheSameCellWithItsMusicAndMask) {
  AddMap("Field", MapOf(kField));
  AddScreen("Hut");
  AddMusic("Tune", 500, 2000);
  Start();
  ASSERT_EQ(EnterAt("Field", 4, 2), 0);
  PlayMusicByName("Tune");
  Pass();
  // The mask goes by the map's name as the data names its file.
  const std::string mask = MapNamed("Field")->Map()->GetName();
  ASSERT_TRUE(GetExploredMask(mask, 6, 5)->IsExplored(4, 2));
  SavedGame game;
  GetShellCommandHost().Capture(&game);

  StopMusic();
  Find("Hut")->Enter();
  LocationHistory::Clear();
  Find("Field")->Leave();
  ClearExploredMasks();
  ASSERT_EQ(ApplySavedGame(GetShellCommandHost(), game), SavedGameError::kNone);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(Player().x, 4);
  EXPECT_EQ(Player().y, 2);
  EXPECT_NE(CurrentMusicName(), "");
  EXPECT_TRUE(GetExploredMask(mask, 6, 5)->IsExplored(4, 2));
  // The view is centred on the player's cell.
  int32_t column = -1, row = -1;
  MapNamed("Field")->Map()->GetMapOrigin(&column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
}

// The player leaves the map by its left edge for a still screen, which leaves that exit pending; the game saved
// on the map before opens on the saved cell, not by the left edge.
TEST_F(MapLocationTest, AGameOpenedAfterThePlayerLeftItsMapByAnEdgeComesBackOnTheSavedCell) {
  StartOnAFieldBesideTheHut({"", "", "", "Hut"}, 1, 2);
  SavedGame game;
  GetShellCommandHost().Capture(&game);
  PressKeys({kSlotLeft});
  for (int32_t i = 0; i < 20 && IsCurrent("Field"); ++i) Pass();
  ASSERT_TRUE(IsCurrent("Hut"));
  ASSERT_EQ(GetPendingExit(), kExitLeft);

  ASSERT_EQ(ApplySavedGame(GetShellCommandHost(), game), SavedGameError::kNone);
  EXPECT_TRUE(IsCurrent("Field"));
  EXPECT_EQ(Player().x, 1);
  EXPECT_EQ(Player().y, 2);
  EXPECT_EQ(Player().facing, 1);
  EXPECT_EQ(GetPendingExit(), kNoExit);
}

// The places of a history, bottom first, for a failure's message: "kind name (x, y)".
std::string Places(const std::vector<LocationHistoryEntry>& history) {
  std::string text;
  for (const LocationHistoryEntry& entry : history) {
    text += std::to_string(entry.kind) + " " + entry.location + " (" + std::to_string(entry.x) + ", " +
            std::to_string(entry.y) + "); ";
  }
  return text;
}

// A game opened over another is the game that was saved: saved again at once, it holds the history it was saved
// with, whatever place the game it replaced stood on, as it does when opened from the title. Nothing of the
// replaced game is remembered under the saved places, so going back past them leads nowhere.
TEST_F(MapLocationTest, AGameOpenedOverAnotherSavesBackTheHistoryItWasSavedWith) {
  AddMap("Field", MapOf(kField));
  AddMap("Moor", MapOf(kField));
  AddScreen("Hut");
  Start();
  ShellCommandHost& host = GetShellCommandHost();
  // Nothing shown and nothing remembered, as at start-up.
  auto nowhere = [&] {
    LocationHistory::Clear();
    host.LeaveAllLocations();
    SetCurrentLocation(nullptr);
  };
  using Play = std::function<void()>;
  const Play nothing = [] {};
  const Play onTheHut = [&] { Find("Hut")->Enter(); };
  const Play onTheField = [&] { EnterAt("Field", 4, 2); };
  const Play onTheHutFromTheField = [&] {
    onTheField();
    onTheHut();
  };
  const Play onTheMoor = [&] { EnterAt("Moor", 2, 1); };
  const Play onTheHutFromTheMoor = [&] {
    onTheMoor();
    onTheHut();
  };
  const Play onTheFieldElsewhere = [&] { EnterAt("Field", 1, 3); };
  // A game that ended leaves every place, and the place it was shown in stays the current one.
  const Play endedOnTheMoor = [&] {
    onTheMoor();
    host.LeaveAllLocations();
  };
  const Play endedOnTheHut = [&] {
    onTheHut();
    host.LeaveAllLocations();
  };
  struct Case {
    const char* what;
    Play saved;     // where the saved game was played to
    Play replaced;  // where the game it is opened over stands
  } cases[] = {
      {"saved on a still screen, opened over a game on a map", onTheHut, onTheMoor},
      {"saved on a still screen, opened over a still screen over a map", onTheHut, onTheHutFromTheMoor},
      {"saved on a map, opened over a still screen over a map", onTheField, onTheHutFromTheMoor},
      {"saved on a still screen over a map, opened over another map", onTheHutFromTheField, onTheMoor},
      {"saved on a still screen over a map, opened over that map", onTheHutFromTheField, onTheFieldElsewhere},
      {"saved on a still screen, opened from the title at start-up", onTheHut, nothing},
      {"saved on a still screen, opened from the title after a game on a map", onTheHut, endedOnTheMoor},
      {"saved on a still screen, opened from the title after a game on it", onTheHut, endedOnTheHut},
  };
  // The older format takes its own steps on the way back ("OpenGameExit" before the travel): the game read from a
  // file is put in place as each format would put it.
  for (const int16_t format : {kSavedGameFormat, int16_t{11}}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + ", format " + std::to_string(format);
      nowhere();
      c.saved();
      SavedGame captured;
      host.Capture(&captured);
      std::vector<uint8_t> file;
      ASSERT_EQ(BuildSavedGameFile(captured, host.ScenarioIdentity(), 7000, &file), SavedGameError::kNone) << what;
      SavedGame saved;
      ASSERT_EQ(ParseSavedGame(file.data(), file.size(), host.ScenarioIdentity(), &saved), SavedGameError::kNone);
      ASSERT_FALSE(saved.history.empty()) << what;
      saved.format = format;

      nowhere();
      c.replaced();
      ASSERT_EQ(ApplySavedGame(host, saved), SavedGameError::kNone) << what;
      ASSERT_TRUE(IsCurrent(saved.history.back().location)) << what;
      EXPECT_TRUE(GetCurrentLocation()->IsActive()) << what;
      EXPECT_EQ(LocationHistory::Count(), static_cast<int32_t>(saved.history.size()) - 1) << what;
      SavedGame again;
      host.Capture(&again);
      EXPECT_EQ(again.history, saved.history)
          << what << ": " << Places(again.history) << "saved " << Places(saved.history);
    }
  }
}

// The running program's host, noting whether a place is shown and entered as "OpenGameExit" runs.
class ExitWatchingHost : public ShellCommandHost {
 public:
  void CallEvent(const char* name) override {
    if (std::string(name) == "OpenGameExit") {
      const Location* shown = GetCurrentLocation();
      shownAtExit = shown != nullptr && shown->IsActive();
    }
    ShellCommandHost::CallEvent(name);
  }
  bool shownAtExit = false;
};

// "OpenGameExit" of the older format runs before the way back, on the place the replaced game is shown in or on
// the title, which is left only as the travel back begins; the other formats run it on the saved place once the
// player is back there. The event notes "LocationName", the current place's name in lower case.
TEST_F(MapLocationTest, TheOpenGameExitEventSeesTheReplacedPlaceInTheOlderFormatAndTheSavedOneInTheOthers) {
  AddMap("Field", MapOf(kField));
  AddMap("Moor", MapOf(kField));
  AddScreen("Hut");
  AddScreen("Title");
  AddEvent("OpenGameExit", {{Set("gb_hit", "&&LocationName")}});
  Start();
  ExitWatchingHost host;
  auto nowhere = [&] {
    LocationHistory::Clear();
    host.LeaveAllLocations();
    SetCurrentLocation(nullptr);
  };
  nowhere();
  ASSERT_EQ(EnterAt("Field", 4, 2), 0);
  SavedGame saved;
  host.Capture(&saved);

  using Play = std::function<void()>;
  struct Case {
    const char* what;
    Play replaced;          // where the game opened over stands
    const char* seenInOld;  // "LocationName" as format 11's event sees it
    bool shownInOld;        // and whether a place is current and entered then
  } cases[] = {
      {"over a game on a map", [&] { EnterAt("Moor", 2, 1); }, "moor", true},
      {"over a still screen over a map", [&] {
         EnterAt("Moor", 2, 1);
         Find("Hut")->Enter();
       }, "hut", true},
      {"from the title screen", [&] { Find("Title")->Enter(); }, "title", true},
      {"at start-up, nothing shown", [] {}, "", false},
  };
  for (const int16_t format : {int16_t{11}, int16_t{12}, kSavedGameFormat}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + ", format " + std::to_string(format);
      nowhere();
      c.replaced();
      SetGlobal("gb_hit", "unset");
      host.shownAtExit = false;
      saved.format = format;
      ASSERT_EQ(ApplySavedGame(host, saved), SavedGameError::kNone) << what;
      const bool old = format == 11;
      EXPECT_EQ(Global("gb_hit"), old ? c.seenInOld : "field") << what;
      EXPECT_EQ(host.shownAtExit, old ? c.shownInOld : true) << what;
      // The way back leaves the replaced game's places and ends on the saved cell.
      EXPECT_TRUE(IsCurrent("Field")) << what;
      EXPECT_EQ(Player().x, 4) << what;
      EXPECT_EQ(Player().y, 2) << what;
      for (const char* place : {"Moor", "Hut", "Title"}) EXPECT_FALSE(Find(place)->IsActive()) << what << " " << place;
      EXPECT_EQ(LocationHistory::Count(), 0) << what;
    }
  }
}

// The window while "OpenGameExit"'s message is up. The open holds the screen as it was (the offscreen bracket's
// snapshot) while the game is put in place, and the older format's event runs before the way back, so its message
// shows over the replaced place. In the other formats the event runs once the saved place is entered, and entering
// a place hides every layer of the view, the snapshot with them, and builds the place's own layers above it: the
// message shows over the saved place. Once the open is over the saved place is shown.
TEST_F(MapLocationTest, TheOpenGameExitMessageShowsOverTheReplacedPlaceInTheOlderFormatAndTheSavedOneInTheOthers) {
  using namespace test_support::input;
  AddMap("Field", MapOf(kField));  // no pictures: drawn black
  AddScreen("Hut");
  Files().Add(sw::LocationRecordPath("Title"), sw::EncodeScreenLocation({}));
  AddPicture(sw::LocationPicturePath("Title"), sw::Canvas(640, 480, sw::Rgb{90, 30, 30}));
  AddEvent("OpenGameExit", {{Message("Welcome back.")}});
  Start();
  constexpr uint32_t kTitle = 0x005A1E1Eu, kHut = 0x001E3C5Au, kField = 0x00000000u;
  ShellCommandHost& host = GetShellCommandHost();
  auto nowhere = [&] {
    LocationHistory::Clear();
    host.LeaveAllLocations();
    SetCurrentLocation(nullptr);
  };
  auto messageUp = [] { return !OpenDialogs().empty() && dynamic_cast<MessageDialog*>(OpenDialogs().back()); };
  struct Place {
    const char* name;
    uint32_t shown;
  };
  for (const Place& place : {Place{"Hut", kHut}, Place{"Field", kField}}) {
    nowhere();
    ASSERT_EQ(EnterAt(place.name, 4, 2), 0) << place.name;
    SavedGame saved;
    host.Capture(&saved);
    for (const int16_t format : {int16_t{11}, int16_t{12}, kSavedGameFormat}) {
      const std::string what = std::string("saved on ") + place.name + ", format " + std::to_string(format);
      nowhere();
      ASSERT_EQ(Find("Title")->Enter(), 0) << what;
      RefreshView();
      ASSERT_EQ(PixelShown(2, 2), kTitle) << what;
      saved.format = format;
      uint32_t underTheMessage = 0xFFFFFFFFu;
      int32_t heldUnderTheMessage = -1;
      {
        // A map's reading shows its own progress dialog: the script waits for the message. It then waits for the
        // open to be over, so that the reading that follows the older format's message has frames to pass.
        test_support::InputScript hands({WaitFor(messageUp), Wait(2), WaitFor([&] {
                                           underTheMessage = PixelShown(2, 2);
                                           heldUnderTheMessage = GetSceneView()->OffscreenDepth();
                                           return true;
                                         }),
                                         Click(320, 240), WaitFor([&] { return IsCurrent(place.name); }), Wait(100)},
                                        400);
        ASSERT_EQ(ApplySavedGame(host, saved), SavedGameError::kNone) << what;
        EXPECT_FALSE(hands.ClosedTheWindow()) << what;
      }
      EXPECT_EQ(underTheMessage, format == 11 ? kTitle : place.shown) << what;
      // The open's bracket and the message's own are open while it is up; none is left open after.
      EXPECT_EQ(heldUnderTheMessage, 2) << what;
      EXPECT_EQ(GetSceneView()->OffscreenDepth(), 0) << what;
      RefreshView();
      EXPECT_EQ(PixelShown(2, 2), place.shown) << what;
    }
  }
}

// A menu command given (by its accelerator or the menu) once the reading of a map has come to the phase named:
// the progress bar's steps take it from the queue while the map is still being built.
struct CommandDuringPhase {
  std::string phase;
  uint16_t command = 0;
  bool given = false;
};

void GiveCommandDuringPhase(void* context, bool) {
  auto* moment = static_cast<CommandDuringPhase*>(context);
  const ProgressDialog* dialog = ProgressDialog::GetCurrent();
  if (moment->given || dialog == nullptr || dialog->Label() != moment->phase) return;
  moment->given = true;
  PostMessageA(GetMainWindow()->GetNativeWindow(), WM_COMMAND, moment->command, 0);
}

TEST_F(MapLocationTest, AMenuCommandThatComesWhileAMapIsReadIsIgnored) {
  sw::TileMapSpec cave = MapOf(kField);
  cave.characters = {{5, 1, 5, "Wolf", ""}};
  AddMap("Cave", cave);
  AddMap("Field", MapOf(kField));
  // The scenario's menu items take the player to the field, or into the cave afresh, and count.
  AddEvent("ToField", {{ChangeGlobal("gb_count", 2, "1"), Travel("Field")}});
  AddEvent("ToCave", {{ChangeGlobal("gb_count", 2, "1"), Travel("Cave")}});
  Config().menuLists[kMenuListHelp] = sw::MenuListSpec{"Help", {{"Cave", "ToCave"}}};
  Config().menuLists[kMenuListFile] = sw::MenuListSpec{"File", {{"Field/f", "ToField"}, {"Cave/c", "ToCave"}}};
  Config().menuLists[kMenuListGame] = sw::MenuListSpec{"Game", {{"Field/g", "ToField"}}};
  Start();
  const std::string counted = Global("gb_count");
  struct Case {
    const char* phase;
    uint16_t command;
  } cases[] = {
      {"Loading data", kFileItemBase},
      {"Loading stamps", kGameItemBase},
      {"Loading characters", kFileItemBase + 1},
      {"Loading characters", kExitCommand},
      {"Loading items", kHelpItemBase},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.phase) + ", command " + std::to_string(c.command);
    CommandDuringPhase moment{c.phase, c.command};
    HostTestSetQueueHook(GiveCommandDuringPhase, &moment);
    const int32_t entered = EnterAt("Cave", 3, 1);
    HostTestSetQueueHook(nullptr, nullptr);
    EXPECT_TRUE(moment.given) << what;
    ASSERT_EQ(entered, 0) << what;
    EXPECT_TRUE(IsCurrent("Cave")) << what;
    ASSERT_NE(MapNamed("Cave")->Map(), nullptr) << what;
    EXPECT_EQ(GetCurrentTileMap(), MapNamed("Cave")->Map()) << what;
    EXPECT_EQ(MapNamed("Cave")->Map()->Characters().size(), 1u) << what;
    EXPECT_NE(GetRunState() & kRunRunning, 0u) << what;
    EXPECT_EQ(Global("gb_count"), counted) << what;
    Find("Cave")->Leave();
  }
}

// A menu command that comes while a game dialog is open is ignored too: a shop or a pack acts on the game it was
// opened over, which the command's new or opened game would replace beneath it.
TEST_F(MapLocationTest, AMenuCommandThatComesWhileADialogIsOpenIsIgnored) {
  AddMap("Field", MapOf(kField));
  AddEvent("ToField", {{ChangeGlobal("gb_count", 2, "1"), Travel("Field")}});
  Config().menuLists[kMenuListFile] = sw::MenuListSpec{"File", {{"Field/f", "ToField"}}};
  Start();
  const std::string counted = Global("gb_count");
  struct CommandInDialog final : ModalDialogDriver {
    void Drive(Dialog&) override { HandleMenuCommand(kFileItemBase); }
  } driver;
  ModalDialogDriver* before = GetModalDialogDriver();
  SetModalDialogDriver(&driver);
  Dialog::RunModal(std::make_unique<AboutDialog>());
  SetModalDialogDriver(before);
  EXPECT_EQ(Global("gb_count"), counted);
  // With no dialog open, the same command acts.
  HandleMenuCommand(kFileItemBase);
  EXPECT_NE(Global("gb_count"), counted);
}

}  // namespace
