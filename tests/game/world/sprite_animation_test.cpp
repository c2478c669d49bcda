// One tick of a sprite over writer-made animation sets: how long a command shows, loops, a script event that
// leaves the location, exact moves, and missiles striking (with the random draws fixed), also when the hit's event
// leaves the map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/npc_definition.h"
#include "game/rules/script_event.h"
#include "game/shell/media/music_player.h"
#include "game/shell/record_lists.h"
#include "tests/game/world/map_location_fixture.h"
#include "tests/game/world/movement_fixture.h"
#include "tests/support/script_harness.h"

namespace {

using namespace movement_test;

// A location that becomes the current one when it is entered.
class TestLocation : public Location {
 public:
  explicit TestLocation(const std::string& name) { SetName(name); }
  int32_t Enter() override {
    SetCurrentLocation(this);
    return 0;
  }
};

// A set of one mode-0 animation with the delay, its commands given as (frame, opcode, text).
sw::Bytes Script(int16_t delay, const std::vector<sw::AnimationFrameSpec>& commands) {
  sw::AnimationSetSpec set;
  set.name = "script";
  set.pictures = {"A.png", "B.png", "C.png"};
  set.animations = {sw::AnimationSpec{"run", 0, delay, {}, commands}};
  return sw::EncodeAnimationSet(set);
}

// A set whose collision centre (3, 4) follows the frame's offset; its one command shows frame 1 at (1, 2).
sw::Bytes CentreFollowingOffset() {
  sw::AnimationSetSpec set;
  set.name = "centre";
  set.pictures = {"A.png"};
  set.animations = {sw::AnimationSpec{"run", 0, 0, {}, {{1, 0, "", 1, 2, {}}}}};
  set.extraFlag = 1;
  set.collisionRadius = 5;
  set.centreX = 3;
  set.centreY = 4;
  set.centreFollowsOffset = 1;
  return sw::EncodeAnimationSet(set);
}

class SpriteAnimationTest : public MovementFixture {
 protected:
  void SetUp() override {
    MovementFixture::SetUp();
    files_.Add("Pictures/Delay2.cam", Script(2, {{1, 0, "", 0, 0, {}}, {2, 0, "", 0, 0, {}}, {3, 0, "", 0, 0, {}}}));
    files_.Add("Pictures/Loop.cam", Script(0, {{1, 0, "", 0, 0, {}}, {2, 0, "", 0, 0, {}}, {3, 2, "", 0, 0, {}}}));
    files_.Add("Pictures/LoopAt2.cam", Script(0, {{1, 0, "", 0, 0, {}}, {2, 1, "", 0, 0, {}}, {3, 2, "", 0, 0, {}}}));
    files_.Add("Pictures/Leave.cam", Script(0, {{1, 6, "Away", 0, 0, {}}, {2, 0, "", 0, 0, {}}}));
    files_.Add("Pictures/Empty.cam", Script(0, {}));
    files_.Add("Pictures/Frame0.cam", Script(0, {{0, 0, "", 0, 0, {}}}));
    files_.Add("Pictures/Drop.cam", Script(0, {{1, 4, "Mark.png,3,-2", 0, 0, {}}, {2, 5, "", 0, 0, {}}}));
    files_.Add("Pictures/Centre.cam", CentreFollowingOffset());
    files_.Add("Pictures/Place.cam", Script(0, {{1, 7, "&&MusicVolume,5&&MusicVolume", 0, 0, {}}}));
    here_ = std::make_unique<TestLocation>("Here");
    SetCurrentLocation(here_.get());
  }
  void TearDown() override {
    SetAnimationSetServices({});
    SetCurrentLocation(nullptr);
    here_.reset();
    ClearLocationList();
    MovementFixture::TearDown();
  }

  // A sprite of the test's own showing the set, its first animation current.
  std::unique_ptr<Sprite> Showing(const std::string& set) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetPicture(new PictureRef("Pictures/" + set), true);
    sprite->SetPosition(100, 100);
    sprite->SetFrame(0, false);
    return sprite;
  }

  // The frame index after each of n ticks.
  static std::vector<int32_t> Frames(Sprite& sprite, int32_t ticks) {
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < ticks; ++i) {
      EXPECT_FALSE(sprite.Animate());
      frames.push_back(sprite.FrameIndex());
    }
    return frames;
  }

  std::unique_ptr<TestLocation> here_;
};

TEST_F(SpriteAnimationTest, CommandsShowForTheirDelayAndLoopOnlyBackToTheLoopPoint) {
  LoadMap({"...."});
  // A delay of 2 shows each command for 3 ticks; without a loop the last command stays.
  EXPECT_EQ(Frames(*Showing("Delay2.cam"), 12), (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  // A loop back without a loop point goes to the first command; with one, to the command that set it.
  EXPECT_EQ(Frames(*Showing("Loop.cam"), 7), (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(Frames(*Showing("LoopAt2.cam"), 7), (std::vector<int32_t>{0, 1, 2, 1, 2, 1, 2}));
  // No commands, or a frame of 0: nothing runs and no picture shows.
  auto empty = Showing("Empty.cam");
  EXPECT_FALSE(empty->Animate());
  EXPECT_EQ(empty->FramePicture(), nullptr);
  auto none = Showing("Frame0.cam");
  EXPECT_FALSE(none->Animate());
  EXPECT_EQ(none->FramePicture(), nullptr);
}

// A position command's two numbers show their variables' values.
TEST_F(SpriteAnimationTest, APositionCommandReadsItsNumbersWithTheirVariablesExpanded) {
  LoadMap({"...."});
  const int volume = MusicVolume();
  SetMusicVolume(40);
  auto sprite = Showing("Place.cam");
  EXPECT_FALSE(sprite->Animate());
  EXPECT_EQ(sprite->PositionX(), 40);
  EXPECT_EQ(sprite->PositionY(), 540);
  SetMusicVolume(volume);
}

TEST_F(SpriteAnimationTest, AnActionPointAddsAPictureAndTheEndDropsThePicture) {
  TileMap* map = LoadMap({"...."});
  auto sprite = Showing("Drop.cam");
  const size_t before = map->EffectList().size();
  EXPECT_FALSE(sprite->Animate());
  ASSERT_EQ(map->EffectList().size(), before + 1);
  const Sprite* mark = map->EffectList().back().get();
  EXPECT_EQ(mark->texts[kSpritePictureText], "Mark.png");
  EXPECT_EQ(mark->PositionX(), 103);
  EXPECT_EQ(mark->PositionY(), 98);
  map->SetFocus(sprite.get(), 3, true);
  EXPECT_FALSE(sprite->Animate());
  EXPECT_EQ(sprite->GetPictureRef(), nullptr);
  EXPECT_FALSE(sprite->IsMoving());
  EXPECT_NE(map->GetFocus(), sprite.get());
}

TEST_F(SpriteAnimationTest, AnEventThatLeavesTheLocationEndsTheTick) {
  // The set's event sends the player to another location.
  auto away = std::make_shared<ScriptEvent>();
  away->mainActions.push_back(test_support::script::Made(test_support::script::Travel("Elsewhere")));
  SetAnimationSetServices({[&](const std::string& name) { return name == "Away" ? away : nullptr; }, {}, {}, {}, {}});
  LocationList().Append(std::make_unique<TestLocation>("Elsewhere"));
  LoadMap({"...."});
  auto sprite = Showing("Leave.cam");
  sprite->StartAction(50.0f, 0.0f, 5.0f, 0.0f, 0, 1);
  EXPECT_TRUE(sprite->Animate());
  EXPECT_EQ(GetCurrentLocation()->GetName(), "Elsewhere");
  // Nothing else of the tick: no move.
  EXPECT_EQ(sprite->PositionX(), 100);
  EXPECT_EQ(sprite->RemainingX(), 50);
}

TEST_F(SpriteAnimationTest, MovesEndExactlyOnTheirTargetsDiagonalsIncluded) {
  LoadMap({"...."});
  const struct {
    float remainingX, remainingY, stepX, stepY;
    int32_t ticks;     // until the move has ended
    float endX, endY;  // where it ended, from where it started
  } cases[] = {
      {32, 32, 4, 4, 8, 32, 32},       // exact multiples
      {32, -32, 5, -5, 7, 32, -32},    // the last step is short
      {64, 32, 4, 4, 16, 64, 32},      // one axis arrives first and stops there
      {-30, 20, -7, 3, 7, -30, 20},
      {32, 0, -4, 0, 1, -4, 0},        // a step against its distance is taken once, and that axis has arrived
      {32, 32, -4, 4, 8, -4, 32},
      {32, 0, 0, 0, 1, 0, 0},          // a distance with no step is dropped
      {32, 32, 0, 4, 8, 0, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.remainingX << "," << c.remainingY << " by " << c.stepX << "," << c.stepY);
    auto sprite = Showing("Delay2.cam");
    sprite->StartAction(c.remainingX, c.remainingY, c.stepX, c.stepY, 0, 1);
    int32_t ticks = 0;
    while (sprite->IsMoving() && ticks < 100) {
      sprite->Animate();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(sprite->PositionX(), 100 + c.endX);
    EXPECT_EQ(sprite->PositionY(), 100 + c.endY);
  }
}

// The tick draws at position + offset with the position's fraction, whether the command ran during a move or the
// sprite went back to its first command after it; the collision centre follows the offset whole.
TEST_F(SpriteAnimationTest, TheDrawnPositionKeepsThePositionsFraction) {
  LoadMap({"...."});
  auto sprite = Showing("Centre.cam");
  sprite->StartAction(2.5f, 0.5f, 2.5f, 0.5f, 0, 1);
  for (const char* tick : {"the move's last step", "back to the first command"}) {
    EXPECT_FALSE(sprite->Animate()) << tick;
    EXPECT_EQ(sprite->PositionX(), 102.5f) << tick;
    EXPECT_EQ(sprite->DrawnX(), 103.5f) << tick;
    EXPECT_EQ(sprite->DrawnY(), 102.5f) << tick;
    int32_t x = 0, y = 0;
    sprite->GetSize(&x, &y);
    EXPECT_EQ(x, 3 + 1) << tick;
    EXPECT_EQ(y, 4 + 2) << tick;
  }
  EXPECT_FALSE(sprite->IsMoving());
}

TEST_F(SpriteAnimationTest, MissilesStrikeOnlyWithARollAboveTheTargets) {
  TileMap* map = LoadMap({"........"});
  NpcDefinition npc;
  npc.spriteText = "Block.cam";
  npc.maxStamina = 50;
  npc.dexterity = 10;
  npc.naturalProtection = 4;
  npc.side = -1;
  Character* target = map->AddCharacter(&npc, 5, 0, kPlaceAtCell, 1);
  ASSERT_NE(target, nullptr);
  Character& shooter = PlacePlayer(0, 0);
  shooter.current.dexterity = 10;
  PictureRef shot("Pictures/Shot.png");
  const Point aim = map->CellCenter(5, 0);
  const struct {
    const char* name;
    int32_t damage;
    std::vector<int32_t> rolls;  // the target's, then the shooter's
    int32_t staminaLost;
  } cases[] = {
      {"hit: the protection scaled by the ratio, at least 0.4", 10, {2, 8}, 10 - 1},
      {"a hit whose ratio is higher", 10, {5, 10}, 10 - 2},
      {"miss", 10, {5, 3}, 0},
      {"equal rolls", 10, {4, 4}, 0},
      {"a shooter roll of 0", 10, {0, 0}, 0},
      {"no damage: no rolls", 0, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target->stamina = 50;
    ScriptRandomDraws(c.rolls);
    Sprite* missile = map->LaunchEffect(&shot, aim.x - 8, aim.y, aim.x + 200, aim.y, 4, 5, 1, &shooter, nullptr,
                                        c.damage, 0, 0);
    ASSERT_NE(missile, nullptr);
    EXPECT_FALSE(missile->Animate());
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_EQ(target->stamina, 50 - c.staminaLost);
    // Hit or not, the missile stops where it struck.
    EXPECT_EQ(missile->missileKind, 0);
    EXPECT_FALSE(missile->IsMoving());
  }
  // A missile of the target's own side passes.
  Sprite* friendly = map->LaunchEffect(&shot, aim.x - 8, aim.y, aim.x + 200, aim.y, 4, 5, 1, target, nullptr, 10, 0, 0);
  EXPECT_FALSE(friendly->Animate());
  EXPECT_EQ(friendly->missileKind, 1);
  EXPECT_TRUE(friendly->IsMoving());
}

// Missiles over real map locations, where travelling to another map frees the map left with all its sprites.
class MissileLeavingTheMapTest : public map_test::MapLocationFixture {
 protected:
  void TearDown() override {
    ScriptRandomDraws({});
    MapLocationFixture::TearDown();
  }
};

// A hit whose event takes the player to another map: the map struck on, and the missile with it, are freed under
// the tick, which ends there (under the address sanitizer, anything more written into the missile fails the test).
TEST_F(MissileLeavingTheMapTest, AHitWhoseEventLeavesTheMapEndsTheTick) {
  using test_support::script::Travel;
  sw::NpcSpec wolf;
  wolf.spriteText = "Hero8.cam";
  wolf.maxStamina = 5;
  wolf.dexterity = 4;
  wolf.events[3] = {"", sw::EventSpec{{Travel("Yard")}}};
  Files().Add("NPCs/Wolf.npc", sw::EncodeNpc(wolf));
  sw::SpellSpec snare;
  snare.duration = 3;
  snare.events = {sw::EventSpec{}, sw::EventSpec{{Travel("Yard")}}};
  Files().Add("Players/Spells/Snare.spl", sw::EncodeSpell(snare));
  const std::vector<std::string> rows = {"......", "......"};
  sw::TileMapSpec field = MapOf(rows);
  field.characters.push_back({4, 1, 1, "Wolf", ""});
  AddMap("Field", field);
  AddMap("Yard", MapOf(rows));
  Start();
  PictureRef shot("Pictures/figure.bmp");
  const struct {
    const char* name;
    int32_t missileKind;
    const char* spell;
    std::vector<int32_t> rolls;  // the wolf's, then the player's
  } cases[] = {
      {"a shot that fells the wolf, whose fall takes the player away", 1, "", {1, 8}},
      {"a spell whose first event takes the player away", 2, "Snare", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(EnterAt("Field", 0, 0), 0);
    TileMap* map = GetCurrentTileMap();
    ASSERT_EQ(map->CharacterCount(), 1);
    const uint64_t struck = map->Generation();
    Player().current.dexterity = 10;
    ScriptRandomDraws(c.rolls);
    const Point aim = map->CellCenter(3, 0);
    Sprite* missile = map->LaunchEffect(&shot, aim.x - 8, aim.y, aim.x + 200, aim.y, 4, 5, c.missileKind, &Player(),
                                        FindSpellByName(c.spell), 50, 0, 0);
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->Animate());
    EXPECT_EQ(ScriptedDrawsLeft(), 0u);
    EXPECT_TRUE(IsCurrent("Yard"));
    EXPECT_FALSE(IsCurrentMap(struck));
    EXPECT_EQ(MapNamed("Field")->Map(), nullptr);
    EXPECT_EQ(GetCurrentTileMap(), MapNamed("Yard")->Map());
  }
}

}  // namespace
