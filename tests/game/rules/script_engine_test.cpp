// Running events: the dispatcher's table, the stop flags of nested runs, jumps, the nesting limit, runs from
// copies and the event-position stack.
#include "game/rules/script_engine.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/graphics/picture_cache.h"
#include "game/rules/action_handlers.h"
#include "game/rules/game_state.h"
#include "game/rules/item_record.h"
#include "game/rules/string_list.h"
#include "game/shell/input_manager.h"
#include "game/shell/main_loop.h"
#include "game/shell/record_lists.h"
#include "game/shell/scenario_config.h"
#include "game/world/scene_view.h"
#include "tests/support/script_harness.h"

namespace {

namespace sw = scenario_writer;
using namespace test_support::script;

// FindActionIndex maps a name to an index, and ActionHandlerAt maps the index to a handler. Names
// do not always match their handlers by wording: "Teleport" and "Text entries" both give
// RunTravelAction, "Tasks" gives RunTextEntryAction and "Play" gives RunPortraitAction. Some
// names, the empty one included, give null.
TEST(ActionHandlerTest, TheKindThatANameChoosesGivesTheHandler) {
  struct Case {
    const char* name;
    ActionHandler handler;
  } cases[] = {
      {"Display message", RunMessageAction},  {"Conditional", RunConditionAction},
      {"Call event", RunCallAction},          {"End", RunEndAction},
      {"Endless", RunEndAction},              {"Change Global", RunChangeGlobalAction},
      {"Change", RunMapCellAction},           {"Teleport", RunTravelAction},
      {"Text entries", RunTravelAction},      {"Tasks", RunTextEntryAction},
      {"Ask", RunAskAction},                  {"Attribute", RunAttributeAction},
      {"Random", RunChanceAction},
      {"Return", RunGoBackAction},            {"Save place", RunRememberLocationAction},
      {"Map", RunAutomapAction},
      {"Stage", RunScreenElementAction},      {"Set volume", RunMusicVolumeAction},
      {"Wait", RunWaitAction},                {"Use keys", RunMovementModesAction},
      {"Fade", RunFadeAction},                {"Menu bar", RunMenuBarAction},
      {"Refresh", RunRefreshAction},          {"Launch URL", RunWebAddressAction},
      {"Gold", RunGoldAction},                {"Items", RunItemAction},
      {"Launch Items", RunLaunchItemsAction}, {"Engine", RunEngineAction},
      {"Play Sound", RunPlaySoundAction},     {"Play music", RunPlayMusicAction},
      {"Player Move", RunPlayerSpriteAction}, {"Player Box", nullptr},
      {"Play", RunPortraitAction},            {"Portrait", RunPortraitAction},
      {"Movie Display", nullptr},             {"Mov", nullptr},
      {"Launch", nullptr},                    {"", nullptr},
      {"NPC", RunCharactersAction},           {"Map Player", RunPlayerPositionAction},
      {"Spell Select", RunSpellPickAction},   {"Spells", RunSpellsAction},
  };
  // Index -1 is checked apart from any name and must give null too.
  for (const Case& c : cases) EXPECT_EQ(ActionHandlerAt(FindActionIndex(c.name)), c.handler) << c.name;
  EXPECT_EQ(ActionHandlerAt(-1), nullptr);
}

// A location of a kind, whose entry runs what the test gives it and reports the result it is given.
class TestLocation : public Location {
 public:
  // Enter counts the entry, runs the optional callback, then returns the fixed result. In these
  // tests 0 is an entry that ends the running events, and a non-zero result lets the calling event
  // go on.
  TestLocation(int16_t kind, int32_t result, std::function<void()> onEnter = {})
      : Location(kind), result_(result), onEnter_(std::move(onEnter)) {}
  int32_t Enter() override {
    ++entered;
    if (onEnter_) onEnter_();
    return result_;
  }
  int32_t entered = 0;

 private:
  int32_t result_;
  std::function<void()> onEnter_;
};

class ScriptEngineTest : public test_support::ScriptHarness {
 protected:
  void SetUp() override {
    ScriptHarness::SetUp();
    Config().globalNames = {"gb_a", "gb_b", "gb_after", "gb_count"};
  }
  // A location of the scenario's list (its name is that of a record file).
  TestLocation* AddLocation(const std::string& name, int16_t kind, int32_t result, std::function<void()> onEnter = {}) {
    auto location = std::make_unique<TestLocation>(kind, result, std::move(onEnter));
    location->SetName("Locations/Defs/" + name + ".loc");
    TestLocation* kept = location.get();
    LocationList().Append(std::move(location));
    return kept;
  }
};

// End stops Sub only: Main's next action still runs, and both the end request and the running flag
// are clear once Main returns.
TEST_F(ScriptEngineTest, EndInsideACalledEventEndsOnlyThatEvent) {
  AddEvent("Main", {{Call("Sub"), Set("gb_after", "yes")}});
  AddEvent("Sub", {{Set("gb_a", "in"), End(), Set("gb_a", "past the end")}});
  Load();
  Run("Main");
  EXPECT_EQ(Global("gb_a"), "in");
  EXPECT_EQ(Global("gb_after"), "yes");
  EXPECT_FALSE(EndEventRequested());
  EXPECT_FALSE(IsScriptRunning());
}

TEST_F(ScriptEngineTest, EnteringALocationEndsTheEventAndEveryEventThatCalledIt) {
  AddEvent("Main", {{Call("Sub"), Set("gb_after", "yes")}});
  AddEvent("Sub", {{Travel("inn"), Set("gb_a", "after travel")}});
  Load();
  // Added as Inn while Sub travels to "inn", so the lookup ignores case. Result 0 makes the entry
  // end Sub and Main alike, so neither Set after it runs.
  TestLocation* inn = AddLocation("Inn", kLocationKindScript, 0);
  Run("Main");
  EXPECT_EQ(inn->entered, 1);
  EXPECT_TRUE(LeaveLocationRequested());
  EXPECT_EQ(Global("gb_a"), "");
  EXPECT_EQ(Global("gb_after"), "");
  // The next event runs whole again.
  Run("Sub");
  // The old leave request does not skip it: it enters the inn a second time, and that entry again
  // ends Sub before its Set.
  EXPECT_EQ(inn->entered, 2);
  EXPECT_EQ(Global("gb_a"), "");
}

TEST_F(ScriptEngineTest, TravelToAMissingLocationResetsInputAndTheEventGoesOn) {
  AddEvent("Main", {{Travel("Nowhere"), Set("gb_a", "on")}});
  AddEvent("Refused", {{Travel("Locked"), Set("gb_b", "on")}});
  Load();
  TestLocation* locked = AddLocation("Locked", kLocationKindScreen, 5);
  // Up is held before the run. The missing location resets input, so from the next frame Up reads
  // as not down, and the event still reaches its Set.
  Input::SetKey(kSlotUp, 1);
  Run("Main");
  Input::BeginFrame();
  EXPECT_EQ(Input::IsKeyDown(kSlotUp), 0);
  EXPECT_EQ(Global("gb_a"), "on");
  // A location that refuses the player does not end the event.
  Run("Refused");
  EXPECT_EQ(locked->entered, 1);
  EXPECT_EQ(Global("gb_b"), "on");
  EXPECT_FALSE(LeaveLocationRequested());
}

TEST_F(ScriptEngineTest, TheNextEventRunClearsTheLeaveRequest) {
  AddEvent("Main", {{Travel("Gate"), Set("gb_after", "yes")}});
  AddEvent("Away", {{Travel("Inn")}});
  AddEvent("Cheer", {{Set("gb_a", "cheered"), Set("gb_b", "twice")}});
  Load();
  AddLocation("Inn", kLocationKindScript, 0);
  // Entering the gate runs two events and fails: the first took the player away and asked to leave; the second
  // begins by clearing that request and runs whole, and the failed entry lets the event that asked for it go on.
  AddLocation("Gate", kLocationKindScript, 1, [] {
    CallEventName("Away");
    CallEventName("Cheer");
  });
  Run("Main");
  EXPECT_FALSE(LeaveLocationRequested());
  EXPECT_EQ(Global("gb_a"), "cheered");
  EXPECT_EQ(Global("gb_b"), "twice");
  EXPECT_EQ(Global("gb_after"), "yes");
}

TEST_F(ScriptEngineTest, AJumpedToActionThatJumpsRunsItsTargetAtOnce) {
  // An empty condition takes the first label in these tests. The jump to "first" finds another If,
  // which runs "second" at once, so "none" never runs; the main list then goes on to gb_after.
  AddEvent("Main", {{If("", "first", "none"), Set("gb_after", "yes")},
                    {Labelled("first", If("", "second", "none")), Labelled("second", Set("gb_a", "deep")),
                     Labelled("none", Set("gb_b", "wrong"))}});
  Load();
  Run("Main");
  EXPECT_EQ(Global("gb_a"), "deep");
  EXPECT_EQ(Global("gb_b"), "");
  EXPECT_EQ(Global("gb_after"), "yes");
}

TEST_F(ScriptEngineTest, NestingPastTheLimitAbandonsTheChain) {
  // Loop's labelled If jumps to its own label, and Self calls itself, without end. Both are cut at
  // the nesting limit and abandon the whole chain, so no action after a jump or call runs.
  AddEvent("Loop", {{If("", "again", ""), Set("gb_after", "yes")}, {Labelled("again", If("", "again", ""))}});
  AddEvent("Self", {{ChangeGlobal("gb_count", 2, "1"), Call("Self"), Set("gb_after", "unwound")}});
  AddEvent("Plain", {{Set("gb_a", "ran")}});
  Load();
  Run("Loop");
  EXPECT_EQ(Global("gb_after"), "");
  Run("Self");
  // gb_count is raised before each call, so it ends equal to the limit: one raise per nested run,
  // and no level sets "unwound".
  EXPECT_EQ(Global("gb_count"), std::to_string(kMaxScriptNesting));
  EXPECT_EQ(Global("gb_after"), "");
  EXPECT_FALSE(IsScriptRunning());
  // The next event is not abandoned.
  Run("Plain");
  EXPECT_EQ(Global("gb_a"), "ran");
  EXPECT_FALSE(EventChainAbandoned());
}

TEST_F(ScriptEngineTest, APlayerWithoutStaminaStopsEventsDuringAGame) {
  AddEvent("Main", {{Set("gb_a", "one"), Set("gb_b", "two")}});
  Load();
  // During a game, a player with 0 stamina stops the event after its first action; with no game in
  // progress, the same event runs whole.
  Player().stamina = 0;
  Run("Main");
  EXPECT_EQ(Global("gb_a"), "one");
  EXPECT_EQ(Global("gb_b"), "");
  SetGameInProgress(0);
  Run("Main");
  EXPECT_EQ(Global("gb_b"), "two");
}

TEST_F(ScriptEngineTest, RecordsRunFromCopiesAndAlikeEachTime) {
  Config().menuLists[2].entries = {{"Count", "Count"}};
  AddEvent("Count", {{ChangeGlobal("gb_count", 2, "1"), Travel("Probe")}});
  Load();
  static const ScriptEvent* seen = nullptr;
  AddLocation("Probe", kLocationKindScript, 1, [] { seen = CurrentEvent(); });
  std::unique_ptr<ScriptEvent> record = LoadEvent("Count");
  // Count raises gb_count and travels to Probe, whose result 1 lets the event go on. The event
  // current during the run is not the record itself, and the record still holds its 2 actions
  // after two runs.
  RunEventRecord(record.get());
  EXPECT_NE(seen, nullptr);
  EXPECT_NE(seen, record.get());
  RunEventRecord(record.get());
  EXPECT_EQ(Global("gb_count"), "2");
  ASSERT_EQ(record->MainCount(), 2);
  // A menu entry's event runs from a copy too, so it can be chosen again.
  StringList* menu = GetMenuList(kMenuListGame);
  ASSERT_NE(menu, nullptr);
  // Each choice of the entry runs Count again from a copy: two runs raise gb_count from 2 to 4,
  // and no event is current afterwards.
  menu->RunEntryEvent(0);
  menu->RunEntryEvent(0);
  EXPECT_EQ(Global("gb_count"), "4");
  EXPECT_EQ(CurrentEvent(), nullptr);
}

TEST_F(ScriptEngineTest, WhileAnEventRunsTheViewHoldsAndTheLocationsPoolIsCurrent) {
  AddEvent("Main", {{Travel("Probe"), Call("Inner")}});
  AddEvent("Inner", {{Travel("Probe")}});
  Load();
  SceneView view;
  static std::vector<int32_t> holds;
  static std::vector<PicturePool*> pools;
  holds.clear();
  pools.clear();
  // The view's hold rises by one per nested run: 1 while Main enters Probe, 2 while Inner does.
  // The pool is the game's during both, and both return to their earlier values once Main ends.
  AddLocation("Probe", kLocationKindScript, 1, [] {
    holds.push_back(GetSceneView()->GetUpdateHold());
    pools.push_back(PictureCache::CurrentPool());
  });
  PicturePool* before = PictureCache::CurrentPool();
  ASSERT_NE(GetGamePool(), before);
  Run("Main");
  EXPECT_EQ(holds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(pools, (std::vector<PicturePool*>{GetGamePool(), GetGamePool()}));
  EXPECT_EQ(view.GetUpdateHold(), 0);
  EXPECT_EQ(PictureCache::CurrentPool(), before);
}

TEST_F(ScriptEngineTest, SpellsAndSkillTablesRunTheirEvents) {
  sw::SpellSpec spark;
  spark.condition = If("gb_a,is equal to,ready", "", "");
  spark.events = {{{Set("gb_b", "cast")}, {}, 0}, {}, {}, {}, {{Set("gb_b", "fifth")}, {}, 0}};
  Files().Add("Players/Spells/Spark.spl", sw::EncodeSpell(spark));
  sw::SkillTableSpec table;
  // Level 0 entries run on every level; the others run only on their own level.
  table.levelEvents = {{3, "Third"}, {0, "Every"}, {2, "Second"}, {0, "Tired"}, {3, "Late"}};
  Files().Add("Players/Skill Tables/Scout.skt", sw::EncodeSkillTable(table));
  // The adjacent literals join into one text, and the expected results show it expanding to
  // gb_after's value followed by the letter, so each event appends its mark.
  AddEvent("Every", {{Set("gb_after", "&&gb_after" "e")}});
  AddEvent("Third", {{Set("gb_after", "&&gb_after" "3")}});
  AddEvent("Second", {{Set("gb_after", "&&gb_after" "2")}});
  AddEvent("Tired", {{Set("gb_after", "&&gb_after" "t"), If("gb_a,is equal to,faint", "faint", "")},
                     {Labelled("faint", Travel("Faint"))}});
  AddEvent("Late", {{Set("gb_after", "&&gb_after" "L")}});
  Load();
  AddLocation("Faint", kLocationKindScript, 1, [] { GetCurrentCharacter()->stamina = 0; });
  SpellRecord* spell = FindSpellByName("Spark");
  ASSERT_NE(spell, nullptr);
  EXPECT_FALSE(spell->ConditionsHold());
  SetGlobal("gb_a", "ready");
  EXPECT_TRUE(spell->ConditionsHold());
  spell->RunEvent(4);
  EXPECT_EQ(Global("gb_b"), "");
  spell->RunEvent(0);
  EXPECT_EQ(Global("gb_b"), "cast");
  // Every level's events first, then the level's own, in table order.
  const SkillTable* scout = SkillTableList().begin()->get();
  // Worked: level 3 runs Every (e) and Tired (t), the level-0 entries in table order, then Third
  // (3) and Late (L), giving "et3L"; Second, for level 2, is skipped.
  scout->RunLevelEvents(3);
  EXPECT_EQ(Global("gb_after"), "et3L");
  // A player left without stamina stops the rest.
  SetGlobal("gb_after", "");
  SetGlobal("gb_a", "faint");
  // With gb_a set to "faint", Tired travels to Faint, whose callback sets stamina to 0, so Second
  // never runs and gb_after stays "et".
  scout->RunLevelEvents(2);
  EXPECT_EQ(Global("gb_after"), "et");
  // The stop follows an event: a player without stamina from the start still runs the first one.
  SetGlobal("gb_after", "");
  SetGlobal("gb_a", "");
  ASSERT_EQ(GetCurrentCharacter()->stamina, 0);
  // Stamina is still 0 from the Faint entry, so only Every runs before the stop, giving "e".
  scout->RunLevelEvents(3);
  EXPECT_EQ(Global("gb_after"), "e");
}

TEST_F(ScriptEngineTest, TheEventPositionStackCountsCellsFromOne) {
  Load();
  int32_t x = -1, y = -1;
  // Pushed cells count from 0 and are read from 1: (9, 2) reads as (10, 3), and popping back to
  // (0, 0) reads as (1, 1).
  PushEventPosition(0, 0);
  PushEventPosition(9, 2);
  CurrentEventPosition(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 3);
  PopEventPosition();
  CurrentEventPosition(&x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  PopEventPosition();
  PopEventPosition();  // on an empty stack: nothing
  // With nothing pushed, the player's cell as it stands (not counted from 1), and not left on the stack.
  Player().SetPosition(4, 7);
  CurrentEventPosition(&x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(EventPositionCount(), 0);
  DeleteCurrentCharacter();
  CurrentEventPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(ScriptEngineTest, AnItemActionWhoseConditionFailsRunsItsEventWithoutItsSound) {
  sw::ItemSpec potion;
  potion.kind = 7;
  sw::ItemActionSpec use;
  use.event = {"", sw::EventSpec{{ChangeGlobal("gb_count", 2, "1")}, {}, 0}};
  use.soundName = "gulp";
  use.condition = If("gb_a,is equal to,open", "", "");
  potion.namedActions = {use};
  Files().Add("Items/Potion.itm", sw::EncodeItem(potion));
  AddSound("gulp", 1200, 20);
  Load();
  ItemRecord* item = FindItemByName("Potion");
  ASSERT_NE(item, nullptr);
  // The condition needs gb_a to be "open". While it fails, the action is reported as not allowed,
  // yet RunAction still runs its event and plays no sound.
  EXPECT_FALSE(item->ActionAllowed("Use"));
  item->RunAction("Use");
  EXPECT_EQ(Global("gb_count"), "1");
  EXPECT_TRUE(SoundsHeard().empty());
  SetGlobal("gb_a", "open");
  EXPECT_TRUE(item->ActionAllowed("Use"));
  // Once the action is allowed, running it by number 1 returns true, runs the event a second time
  // and plays gulp once.
  EXPECT_TRUE(item->RunActionByNumber(1));
  EXPECT_EQ(Global("gb_count"), "2");
  EXPECT_EQ(SoundsHeard(), std::vector<std::string>{"gulp"});
  // A name the kind does not have runs nothing.
  item->RunAction("Attack");
  EXPECT_EQ(Global("gb_count"), "2");
}

// StringDiffers compares byte by byte and by length: case alone makes a difference, and two empty
// texts do not differ.
TEST(StringDiffersTest, AnyByteOrLengthMakesADifference) {
  struct Case {
    const char* text;
    const char* other;
    bool differs;
  } cases[] = {
      {"open", "open", false}, {"", "", false}, {"open", "Open", true}, {"open", "opened", true}, {"open", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(StringDiffers(c.text, c.other), c.differs) << c.text << "/" << c.other;
}

}  // namespace
