// The demo played through the whole program, in-process and headless, on the manual clock with fixed seeds, from the
// title (its theme and the ten slot sounds) and its "New game" on: the trader's shop and the well's words kept in the
// journal; the whole tale, a fighter who buys the sword, slays the wolf of the meadow and hears the end at the shrine;
// a mage, who cannot put the sword on and slays the wolf with Spark; the road east to the meadow and its west edge
// back; the shrine, which offers rest until the wolf has fallen, then tells the end of the tale once with the offer
// of a new game, a saved game or playing on, and then speaks as after the end; the tale's new game, which asks first
// as Ctrl+N does, and its saved game; and the player's fall, which ends the game with the offer of a new one. Each
// step waits for a state of the game within a bound of frames and fails naming its step. Frames of the places are
// written into "demo_frames/" of the working folder for a look by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/dialogs/screen_layouts.h"
#include "game/dialogs/shop_dialog.h"
#include "game/dialogs/spell_dialogs.h"
#include "game/rules/character.h"
#include "game/rules/class_race_records.h"
#include "game/rules/game_state.h"
#include "game/rules/item_record.h"
#include "game/rules/script_event.h"
#include "game/rules/spell_record.h"
#include "game/shell/data/string_utils.h"
#include "game/shell/record_lists.h"
#include "game/shell/media/music_player.h"
#include "game/shell/media/sound_effects.h"
#include "game/world/scene_view.h"
#include "game/world/tile_map.h"
#include "host/kernel.h"
#include "tests/tools/demo_scenario/demo_program_fixture.h"

namespace {

using test_support::InputStep;
using namespace test_support::input;

std::string ShopText(int32_t control) {
  const ShopDialog* shop = DemoProgramTest::Top<ShopDialog>();
  const auto* text = shop != nullptr ? shop->GetControlAs<StaticTextControl>(control) : nullptr;
  return text != nullptr ? text->GetText() : "";
}

// Where the village's picture leads: the trader's house, the well and the road east.
constexpr int32_t kTraderX = 480, kTraderY = 260;
constexpr int32_t kWellX = 200, kWellY = 280;
constexpr int32_t kRoadEastX = 600, kRoadEastY = 240;

class DemoPlayTest : public DemoProgramTest {
 protected:
  // From the village over the road east onto the meadow.
  std::vector<InputStep> ToTheMeadow() {
    return {Click(kRoadEastX, kRoadEastY), Reach("the meadow", [] { return Quiet() && Here() == "meadow"; }),
            Wait(6)};
  }
  // The player stops on the shrine's stones at the meadow's east end: their event.
  InputStep ToTheStones() { return Open([] { CallEventName("ShrineStones"); }); }
  // A rectangle of the last frame shown, row by row; empty when no frame was shown.
  static std::vector<uint32_t> PixelsShown(const Bounds& part) {
    HostFrame frame;
    std::vector<uint32_t> pixels;
    if (!HostTestLastFrame(MainWindowHandle(), &frame)) return pixels;
    for (int32_t y = part.y; y < part.y + part.height; ++y) {
      for (int32_t x = part.x; x < part.x + part.width; ++x) {
        pixels.push_back(frame.pixels[static_cast<size_t>(y) * frame.width + x]);
      }
    }
    return pixels;
  }
  // The well of the status panel on a map that shows the player's stamina.
  static Bounds StaminaWell() {
    const Layout* map = GetLayout(17);
    const LayoutElement* well = map != nullptr && map->GetElementCount() > 2 ? map->GetElement(2) : nullptr;
    return well != nullptr ? well->GetRect() : Bounds{};
  }
  // A message that a script shows, closed by a click once it has been read.
  std::vector<InputStep> Read(const std::string& step, const std::string& words, std::string* shown = nullptr) {
    return {Reach(step, [words] { return MessageShown().find(words) != std::string::npos; }), Wait(4),
            Do([shown] {
              if (shown != nullptr) *shown = MessageShown();
            }),
            Click(320, 240), Reach(step + " read", Quiet)};
  }
};

std::vector<InputStep> Join(std::initializer_list<std::vector<InputStep>> parts) {
  std::vector<InputStep> steps;
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

TEST_F(DemoPlayTest, ANewFighterBuysTheSwordAndKeepsTheWellsWordsInTheJournal) {
  struct Seen {
    std::vector<std::string> goods, packRows;
    std::string music, race, className, goldBefore, goldAfter, journal, wellText, spellsWord;
    std::vector<int> silentSlots;
    int32_t stamina = 0, level = 0;
    bool potion = false, armour = false;
  } seen;
  std::vector<InputStep> steps = Join({
      // The title plays the theme, and the ten slots have their sounds.
      {Reach("the theme", [] { return !CurrentMusicName().empty(); }), Do([&] {
         seen.music = CurrentMusicName();
         for (int slot = 0; slot < kSoundSlotCount; ++slot) {
           if (SoundSlotEffect(slot) == nullptr) seen.silentSlots.push_back(slot);
         }
       })},
      NewGame("Wren", "human", "fighter"),
      {Frame("village"), Do([&] {
         const Character* player = GetCurrentCharacter();
         seen.race = player->GetRace() != nullptr ? player->GetRace()->GetName() : "";
         seen.className = player->GetClass() != nullptr ? player->GetClass()->GetName() : "";
         seen.potion = Carries("Healing potion");
         seen.stamina = player->stamina;
         seen.level = player->level;
       })},
      // The trader's house.
      {Click(kTraderX, kTraderY), Reach("shop", [] { return Top<ShopDialog>() != nullptr; }), Wait(4), Frame("shop"),
       Do([&] {
         const auto* list = Top<ShopDialog>()->GetControlAs<ListControl>(ShopDialog::kList);
         for (int32_t i = 0; list != nullptr && i < list->GetRowCount(); ++i) seen.goods.push_back(list->GetRow(i).text);
         seen.goldBefore = ShopText(ShopDialog::kGoldText);
       }),
       Wait(kListSettles), ClickRow(ShopDialog::kList, "sword"), Wait(2), ClickOn(ShopDialog::kTradeButton),
       Reach("the sword bought", [] { return Carries("Sword"); }),
       Do([&] { seen.goldAfter = ShopText(ShopDialog::kGoldText); })},
      // The armour costs more than is left: the trader says so.
      {Wait(kListSettles), ClickRow(ShopDialog::kList, "leather armour"), Wait(2), ClickOn(ShopDialog::kTradeButton),
       Reach("the armour refused", [] { return TopLayout() == 1; }), Wait(2), Click(320, 240),
       Reach("back in the shop", [] { return Top<ShopDialog>() != nullptr; }), Wait(2),
       ClickOn(ShopDialog::kLeaveButton), Reach("back in the village", [] { return Quiet() && Here() == "village"; }),
       Do([&] { seen.armour = Carries("Leather armour"); })},
      // The pack, from the first map button of the panel; then the spells, from the second: a fighter knows none,
      // and a word says so.
      {Wait(4), Click(476, 448), Reach("the pack", [] { return TopLayout() == 3; }), Wait(kListSettles), Do([&] {
         const auto* list = Top<Dialog>()->GetControlAs<ListControl>(1);
         for (int32_t i = 0; list != nullptr && i < list->GetRowCount(); ++i) {
           seen.packRows.push_back(list->GetRow(i).text);
         }
       }),
       ClickOn(2), Reach("the pack closed", Quiet), Wait(4), Click(520, 448)},
      Read("the fighter's spells", "no spells", &seen.spellsWord),
      // The well: its message goes into the journal from the message's corner.
      {Wait(4), Click(kWellX, kWellY),
       Reach("the well", [] { return MessageShown().find("wolf") != std::string::npos; }), Wait(4), Frame("well"),
       Do([&] { seen.wellText = MessageShown(); }), ClickOn(MessageDialog::kJournalButton),
       Reach("the journal entry", [] { return !GetCurrentCharacter()->journal.empty(); }),
       Do([&] { seen.journal = GetCurrentCharacter()->journal.front(); }), Click(320, 240),
       Reach("the well left", [] { return Quiet() && Here() == "village"; })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_NE(seen.music.find("Theme"), std::string::npos) << seen.music;
  EXPECT_EQ(seen.silentSlots, std::vector<int>{});
  EXPECT_EQ(seen.race, "human");
  EXPECT_EQ(seen.className, "fighter");
  EXPECT_TRUE(seen.potion);
  EXPECT_GT(seen.stamina, 0);
  EXPECT_EQ(seen.level, 1);
  // The goods in the order of an inventory: the potion, the weapon, the armour, named as the pack names them.
  EXPECT_EQ(seen.goods, (std::vector<std::string>{"healing potion", "sword", "leather armour"}));
  EXPECT_EQ(seen.packRows, (std::vector<std::string>{"healing potion", "sword"}));
  EXPECT_EQ(seen.goldBefore, "30");
  EXPECT_EQ(seen.goldAfter, "10");
  EXPECT_FALSE(seen.armour);
  EXPECT_EQ(seen.journal, seen.wellText);
  EXPECT_NE(seen.spellsWord.find("fighter"), std::string::npos) << seen.spellsWord;
}

TEST_F(DemoPlayTest, AFighterWithTheSwordSlaysTheWolfAndTheShrineTellsTheEnd) {
  struct Seen {
    int32_t level = 0, stamina = 0;
    std::string wolf, told;
  } seen;
  auto mapCalls = std::make_shared<int32_t>(0);
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "human", "fighter"),
      // The sword bought and put on from the pack.
      {Click(kTraderX, kTraderY), Reach("shop", [] { return Top<ShopDialog>() != nullptr; }), Wait(kListSettles),
       ClickRow(ShopDialog::kList, "sword"), Wait(2), ClickOn(ShopDialog::kTradeButton),
       Reach("the sword bought", [] { return Carries("Sword"); }), Wait(2), ClickOn(ShopDialog::kLeaveButton),
       Reach("back in the village", [] { return Quiet() && Here() == "village"; }), KeyDown(VK_CONTROL), KeyDown('I'),
       KeyUp('I'), KeyUp(VK_CONTROL), Reach("the pack", [] { return TopLayout() == 3; }), Wait(kListSettles),
       ClickRow(1, "sword"), Wait(2), ClickOn(4),
       Reach("the sword in hand", [] {
         const Character* player = GetCurrentCharacter();
         return player->equipment[1] != nullptr && player->equipment[1]->GetName() == "sword";
       }),
       ClickOn(2), Reach("the pack closed", Quiet)},
      ToTheMeadow(),
      // At the wolf, again and again, until it falls.
      {Reach("the wolf's fall",
             [mapCalls] {
               if (Global("gb_wolf") == "1") return true;
               const Character* wolf = Wolf();
               if (Quiet() && wolf != nullptr) HeadFor(wolf->x, wolf->y, mapCalls.get());
               return false;
             },
             3000),
       Frame("wolf_falls"), Do([&] { seen.stamina = GetCurrentCharacter()->stamina; })},
      // Its message and the level it was worth, whichever comes first.
      {Reach("the level gained",
             [mapCalls] {
               if (!Quiet() && (*mapCalls)++ % 20 == 0) {
                 HostTestMouseButton(MainWindowHandle(), 0, true, 320, 240, 1);
                 HostTestMouseButton(MainWindowHandle(), 0, false, 320, 240, 1);
               }
               return Quiet() && GetCurrentCharacter()->level == 2;
             },
             600),
       Do([&] {
         seen.level = GetCurrentCharacter()->level;
         seen.wolf = Global("gb_wolf");
       })},
      // Along the road to the shrine's stones at its east end.
      {Reach("the tale",
             [mapCalls] {
               if (Quiet()) HeadFor(StonesCell().x, StonesCell().y, mapCalls.get());
               return MessageShown().find("tale ends") != std::string::npos;
             },
             900),
       Wait(4), Frame("tale"), ClickOn(1), Reach("the tale read", Quiet), Do([&] { seen.told = Global("gb_told"); })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_GT(seen.stamina, 0);
  EXPECT_EQ(seen.level, 2);
  EXPECT_EQ(seen.wolf, "1");
  EXPECT_EQ(seen.told, "1");
}

// A mage cannot put the sword on (the sword is a fighter's), and the sword's words in the shop and the mage's own
// say so; the mage brings the wolf down with Spark instead: the spells by Ctrl+M, Spark picked and cast, then a
// click on the wolf, where the spark flies; again, until the wolf falls. The level it is worth lets the mage pick
// Frost, and the road east leads to the shrine's end of the tale.
TEST_F(DemoPlayTest, AMageSlaysTheWolfWithSparkAndTheShrineTellsTheEnd) {
  struct Seen {
    std::string swordWords, mageWords, told;
    bool swordInHand = false, knowsFrost = false;
    int32_t sparks = 0, level = 0, stamina = 0;
  } seen;
  // The fight's state: what the player does next, the frames since it began, and the calls of HeadFor.
  struct Casting {
    int32_t phase = 0, frames = 0, calls = 0;
  };
  auto casting = std::make_shared<Casting>();
  auto mapCalls = std::make_shared<int32_t>(0);
  const auto clickAway = [mapCalls] {
    if (!Quiet() && (*mapCalls)++ % 20 == 0) {
      HostTestMouseButton(MainWindowHandle(), 0, true, 320, 240, 1);
      HostTestMouseButton(MainWindowHandle(), 0, false, 320, 240, 1);
    }
  };
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "elf", "mage"),
      // The sword bought, and "Use" in the pack leaves it in the pack.
      {Click(kTraderX, kTraderY), Reach("shop", [] { return Top<ShopDialog>() != nullptr; }), Wait(kListSettles),
       ClickRow(ShopDialog::kList, "sword"), Wait(2),
       Do([&] { seen.swordWords = ShopText(ShopDialog::kDescriptionText); }), ClickOn(ShopDialog::kTradeButton),
       Reach("the sword bought", [] { return Carries("Sword"); }), Wait(2), ClickOn(ShopDialog::kLeaveButton),
       Reach("back in the village", [] { return Quiet() && Here() == "village"; }), KeyDown(VK_CONTROL), KeyDown('I'),
       KeyUp('I'), KeyUp(VK_CONTROL), Reach("the pack", [] { return TopLayout() == 3; }), Wait(kListSettles),
       ClickRow(1, "sword"), Wait(2), ClickOn(4), Wait(4), Frame("mage_pack"), Do([&] {
         const Character* player = GetCurrentCharacter();
         seen.swordInHand = player->equipment[1] != nullptr;
         seen.mageWords = player->GetClass() != nullptr ? player->GetClass()->text : "";
       }),
       ClickOn(2), Reach("the pack closed", Quiet)},
      ToTheMeadow(),
      {Reach("the wolf's fall",
             [casting, &seen] {
               if (Global("gb_wolf") == "1") return true;
               Casting& c = *casting;
               ++c.frames;
               const Character* wolf = Wolf();
               switch (c.phase) {
                 case 0:  // the spells, by Ctrl+M
                   if (!Quiet() || wolf == nullptr) return false;
                   HostTestKey(VK_CONTROL, true);
                   HostTestKey('M', true);
                   HostTestKey('M', false);
                   HostTestKey(VK_CONTROL, false);
                   c = {1, 0, c.calls};
                   return false;
                 case 1:  // Spark picked once the list takes clicks
                   if (TopLayout() != 19 || c.frames < kListSettles) return false;
                   if (ClickRowNow(SpellCastDialog::kList, "spark")) c = {2, 0, c.calls};
                   return false;
                 case 2: {  // and cast
                   int32_t x = 0, y = 0;
                   if (c.frames < 2 || !test_support::ElementCentre(SpellCastDialog::kCast, &x, &y)) return false;
                   HostTestMouseButton(MainWindowHandle(), 0, true, x, y, 1);
                   HostTestMouseButton(MainWindowHandle(), 0, false, x, y, 1);
                   ++seen.sparks;
                   c = {3, 0, c.calls};
                   return false;
                 }
                 default:  // a click on the wolf, until the spark has flown
                   if (!Quiet() || wolf == nullptr) return false;
                   if (!HasPendingSpells()) {
                     c = {0, 0, c.calls};
                     return false;
                   }
                   HeadFor(wolf->x, wolf->y, &c.calls);
                   return false;
               }
             },
             3000),
       Frame("mage_wolf_falls"), Do([&] { seen.stamina = GetCurrentCharacter()->stamina; })},
      // Its message, then the level it was worth, with Frost to pick by a double click on its row.
      {Reach("the spell pick",
             [clickAway] {
               if (TopLayout() == 18) return true;
               clickAway();
               return false;
             },
             600),
       Wait(kListSettles), ClickRow<MultiSelectList>(SpellPickDialog::kList, "frost"),
       ClickRow<MultiSelectList>(SpellPickDialog::kList, "frost", 2), Wait(2), ClickOn(SpellPickDialog::kOk),
       Reach("the level gained",
             [clickAway] {
               clickAway();
               return Quiet() && GetCurrentCharacter()->level == 2;
             },
             600),
       Do([&] {
         seen.level = GetCurrentCharacter()->level;
         seen.knowsFrost = GetCurrentCharacter()->KnowsSpell(FindSpellByName("Frost"));
       })},
      {Reach("the tale",
             [mapCalls] {
               if (Quiet()) HeadFor(StonesCell().x, StonesCell().y, mapCalls.get());
               return MessageShown().find("tale ends") != std::string::npos;
             },
             900),
       Wait(4), ClickOn(1), Reach("the tale read", Quiet), Do([&] { seen.told = Global("gb_told"); })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_FALSE(seen.swordInHand);
  EXPECT_NE(seen.swordWords.find("fighter"), std::string::npos) << seen.swordWords;
  EXPECT_NE(seen.mageWords.find("Spark"), std::string::npos) << seen.mageWords;
  EXPECT_GE(seen.sparks, 2);
  EXPECT_GT(seen.stamina, 0);
  EXPECT_EQ(seen.level, 2);
  EXPECT_TRUE(seen.knowsFrost);
  EXPECT_EQ(seen.told, "1");
}

TEST_F(DemoPlayTest, ANewMageKnowsItsFirstSpellAndTheRoadEastLeadsToTheMeadowAndBack) {
  bool knowsSpark = false;
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "elf", "mage"),
      {Do([&] { knowsSpark = GetCurrentCharacter()->KnowsSpell(FindSpellByName("Spark")); })},
      ToTheMeadow(),
      {Frame("meadow"), KeyDown(VK_LEFT),
       Reach("back in the village", [] { return Quiet() && Here() == "village"; }, 300), KeyUp(VK_LEFT)},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_TRUE(knowsSpark);
}

// An arrow key held for a second of the game's clock walks the player about four to six cells along the meadow's
// road: a pace a player can steer. The walk goes towards the farther end of the road from where the player stands.
TEST_F(DemoPlayTest, AnArrowHeldForASecondWalksFourToSixCells) {
  int32_t startX = 0, endX = 0, row = 0, endRow = 0, key = VK_RIGHT;
  auto start = std::make_shared<DWORD>(0);
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "human", "fighter"),
      ToTheMeadow(),
      {Do([&] {
         startX = GetCurrentCharacter()->x;
         row = GetCurrentCharacter()->y;
         key = startX <= GetCurrentTileMap()->Width() / 2 ? VK_RIGHT : VK_LEFT;
         *start = GetTickCount();
         HostTestKey(key, true);
       }),
       Reach("a second", [start] { return GetTickCount() - *start >= 1000; }), Do([&] {
         HostTestKey(key, false);
         endX = GetCurrentCharacter()->x;
         endRow = GetCurrentCharacter()->y;
       })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_EQ(endRow, row);
  EXPECT_GE(std::abs(endX - startX), 4);
  EXPECT_LE(std::abs(endX - startX), 6);
}

TEST_F(DemoPlayTest, TheShrineOffersRestUntilTheWolfFallsThenTellsTheEndOnce) {
  struct Seen {
    int32_t stamina = 0, maxStamina = 0, magic = 0, maxMagic = 0;
    bool stonesAtTheEastEdge = false;
    std::string before, wolf, told, tale, afterTale;
    std::vector<std::string> taleChoices;
    // The panel's stamina on the screen beside the shrine's offer, beside the word of the rest, and once that word
    // is read.
    std::vector<uint32_t> staminaBefore, staminaAtTheWord, staminaAfter;
  } seen;
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "elf", "mage"),
      ToTheMeadow(),
      {Do([&] {
         Character* player = GetCurrentCharacter();
         player->stamina = 1;
         player->magic = 0;
         seen.stonesAtTheEastEdge = StonesCell().x == GetCurrentTileMap()->Width() - 1;
       }),
       Wait(4), ToTheStones(), Reach("the shrine", [] { return MessageShown().find("shrine") != std::string::npos; }),
       Wait(4), Frame("shrine"), Do([&] {
         seen.before = MessageShown();
         seen.staminaBefore = PixelsShown(StaminaWell());
       }),
       ClickOn(1),
       // The rest heals before its word says so: the panel beside "Your wounds close" reads the healed stamina.
       Reach("the rest", [] { return MessageShown().find("You rest") != std::string::npos; }), Wait(4),
       Frame("shrine_rest"), Do([&] { seen.staminaAtTheWord = PixelsShown(StaminaWell()); }), Click(320, 240),
       Reach("the rest read", Quiet), Wait(4), Do([&] {
         seen.staminaAfter = PixelsShown(StaminaWell());
         const Character* player = GetCurrentCharacter();
         seen.stamina = player->stamina;
         seen.maxStamina = player->current.maxStamina;
         seen.magic = player->magic;
         seen.maxMagic = player->current.maxMagic;
       })},
      // The wolf's fall, as the meadow's fights will bring it.
      {Open([] { CallEventName("WolfFalls"); })},
      Read("the wolf's fall", "wolf falls"),
      {Do([&] { seen.wolf = Global("gb_wolf"); }), ToTheStones(),
       Reach("the tale", [] { return MessageShown().find("tale ends") != std::string::npos; }), Wait(4),
       Frame("ending"), Do([&] {
         seen.tale = MessageShown();
         for (int32_t choice = 1; choice <= MessageDialog::kChoiceCount; ++choice) {
           seen.taleChoices.push_back(Top<MessageDialog>()->ChoiceCaption(choice));
         }
       }),
       // Return takes its first choice, which plays on: the game, not saved since, stays.
       KeyDown(VK_RETURN), KeyUp(VK_RETURN),
       Reach("the tale read", [] { return Quiet() && IsGameInProgress() && Here() == "meadow"; }),
       Do([&] { seen.told = Global("gb_told"); })},
      // Told once: the shrine speaks as after the end, still offering rest, and leaving keeps the player on the
      // meadow.
      {ToTheStones(), Reach("the shrine again", [] { return TopLayout() == 1; }), Wait(4), Frame("shrine_after"),
       Do([&] { seen.afterTale = MessageShown(); }), ClickOn(2),
       Reach("the shrine left", [] { return Quiet() && Here() == "meadow"; })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_GT(seen.maxStamina, 1);
  EXPECT_EQ(seen.stamina, seen.maxStamina);
  EXPECT_EQ(seen.magic, seen.maxMagic);
  // The panel shows the stamina of 1 beside the offer and the healed stamina beside "Your wounds close", as it does
  // once that word is read.
  ASSERT_FALSE(seen.staminaAfter.empty());
  EXPECT_TRUE(seen.staminaBefore != seen.staminaAfter) << "the panel's stamina did not change with the rest";
  EXPECT_TRUE(seen.staminaAtTheWord == seen.staminaAfter) << "the panel beside the rest's word read another stamina";
  EXPECT_EQ(seen.wolf, "1");
  EXPECT_EQ(seen.told, "1");
  // The tale names the way the map shows: the stones lie at the meadow's east edge.
  EXPECT_TRUE(seen.stonesAtTheEastEdge);
  EXPECT_NE(seen.tale.find("east"), std::string::npos) << seen.tale;
  EXPECT_EQ(seen.tale.find("north"), std::string::npos) << seen.tale;
  ASSERT_EQ(seen.taleChoices.size(), 3u);
  EXPECT_EQ(seen.taleChoices[0], "Play on");
  EXPECT_EQ(seen.taleChoices[1], "New game");
  EXPECT_EQ(seen.taleChoices[2], "Open a saved game");
  EXPECT_NE(seen.afterTale, seen.before);
  EXPECT_EQ(seen.afterTale.find("tale ends"), std::string::npos);
  EXPECT_NE(seen.afterTale.find("rest"), std::string::npos);
}

TEST_F(DemoPlayTest, TheTalesNewGameAndSavedGameBeginWithoutTheEndScreen) {
  const std::string savePath = temp_.WindowsPath("Wren.ksv");
  // The tale's second choice begins a new game (its player made anew) once its question is answered with "New
  // game", its third opens the game saved in the village once its question is answered with "Open a saved game";
  // neither shows the end screen on the way.
  struct Case {
    int32_t choice;
    std::string player;
  };
  for (const Case& test : {Case{2, "Ash"}, Case{3, "Wren"}}) {
    SCOPED_TRACE(test.choice);
    struct Seen {
      bool endScreen = false, playing = false;
      std::string player, place, wolf, told;
    } seen;
    const auto noEndScreen = [&seen] {
      if (Here() == "end" || Here() == "fallen") seen.endScreen = true;
    };
    std::vector<InputStep> next;
    if (test.choice == 2) {
      next = Join({{Reach("the question", [] { return MessageShown().find("Begin a new game") != std::string::npos; }),
                    Wait(4), ClickOn(2),
                    Reach("the new player's name",
                          [noEndScreen] {
                            noEndScreen();
                            return TopLayout() == 4;
                          })},
                   CreatePlayer(test.player, "elf", "mage")});
    } else {
      next = {Reach("the question", [] { return MessageShown().find("Open a saved game?") != std::string::npos; }),
              Wait(4), ClickOn(2), Reach("the saved game", [noEndScreen] {
                noEndScreen();
                return IsGameInProgress() && Quiet() && Here() == "village";
              })};
    }
    std::vector<InputStep> steps = Join({
        NewGame("Wren", "human", "fighter"),
        {Do([&] { HostTestAnswerFileChooser(savePath.c_str()); }), KeyDown(VK_CONTROL), KeyDown('S'), KeyUp('S'),
         KeyUp(VK_CONTROL), SavedSign("Wren.ksv"),
         Reach("the save", [&] { return Quiet() && temp_.Exists("Wren.ksv"); })},
        ToTheMeadow(),
        {Open([] { CallEventName("WolfFalls"); })},
        Read("the wolf's fall", "wolf falls"),
        {ToTheStones(), Reach("the tale", [] { return MessageShown().find("tale ends") != std::string::npos; }),
         Wait(4), Do([&] {
           if (test.choice == 3) HostTestAnswerFileChooser(savePath.c_str());
         }),
         ClickOn(test.choice)},
        next,
        {Wait(4), Do([&] {
           seen.playing = IsGameInProgress();
           seen.player = GetCurrentCharacter() != nullptr ? GetCurrentCharacter()->GetName() : "";
           seen.place = Here();
           seen.wolf = Global("gb_wolf");
           seen.told = Global("gb_told");
         })},
    });
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
    EXPECT_FALSE(seen.endScreen);
    EXPECT_TRUE(seen.playing);
    EXPECT_EQ(seen.player, test.player);
    EXPECT_EQ(seen.place, "village");
    // Both games begin before the wolf's fall.
    EXPECT_EQ(ParseInt(seen.wolf), 0);
    EXPECT_EQ(ParseInt(seen.told), 0);
  }
}

// The tale's "New game" and "Open a saved game" ask first, with the questions of Ctrl+N and Ctrl+O: what has not
// been saved of the game is lost. Return takes the first choice, "Keep playing", and the game goes on where it was,
// its tale told, with no file chooser opened.
TEST_F(DemoPlayTest, TheTalesNewGameAndSavedGameAskAsTheMenuDoesAndTheFirstChoiceKeepsTheGame) {
  struct Case {
    int32_t taleChoice;
    char menuKey;
    const char* question;
  };
  for (const Case& test : {Case{2, 'N', "Begin a new game?"}, Case{3, 'O', "Open a saved game?"}}) {
    SCOPED_TRACE(test.question);
    struct Seen {
      std::string menuQuestion, taleQuestion, firstChoice, player, place, told;
      bool playing = false;
    } seen;
    const std::string asked = test.question;
    const auto question = [this, asked](std::string& text) {
      return std::vector<InputStep>{
          Reach("the question", [asked] { return MessageShown().find(asked) != std::string::npos; }), Wait(4),
          Do([&text] { text = MessageShown(); }), KeyDown(VK_RETURN), KeyUp(VK_RETURN)};
    };
    const int32_t key = test.menuKey;
    std::vector<InputStep> steps = Join({
        NewGame("Wren", "human", "fighter"),
        {KeyDown(VK_CONTROL), KeyDown(key), KeyUp(key), KeyUp(VK_CONTROL)},
        question(seen.menuQuestion),
        {Reach("the menu's question answered", Quiet)},
        ToTheMeadow(),
        {Open([] { CallEventName("WolfFalls"); })},
        Read("the wolf's fall", "wolf falls"),
        {ToTheStones(), Reach("the tale", [] { return MessageShown().find("tale ends") != std::string::npos; }),
         Wait(4), ClickOn(test.taleChoice),
         Reach("the tale's question", [asked] { return MessageShown().find(asked) != std::string::npos; }),
         Do([&] { seen.firstChoice = Top<MessageDialog>()->ChoiceCaption(1); })},
        question(seen.taleQuestion),
        {Reach("the tale's question answered", Quiet), Wait(10), Do([&] {
           seen.playing = IsGameInProgress();
           seen.player = GetCurrentCharacter() != nullptr ? GetCurrentCharacter()->GetName() : "";
           seen.place = Here();
           seen.told = Global("gb_told");
         })},
    });
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
    EXPECT_NE(seen.menuQuestion.find("lost"), std::string::npos) << seen.menuQuestion;
    EXPECT_EQ(seen.taleQuestion, seen.menuQuestion);
    EXPECT_EQ(seen.firstChoice, "Keep playing");
    EXPECT_TRUE(seen.playing);
    EXPECT_EQ(seen.player, "Wren");
    EXPECT_EQ(seen.place, "meadow");
    EXPECT_EQ(seen.told, "1");
    EXPECT_TRUE(HostTestMessageBoxes().empty());
    EXPECT_TRUE(HostTestFileChoosers().empty());
  }
}

// Ctrl+N during a game asks first; its second choice ends the game and begins a new one at once: the end of the game
// it replaces shows no end screen.
TEST_F(DemoPlayTest, TheMenusNewGameBeginsOneWithoutTheEndScreen) {
  bool endScreen = false, playing = false;
  std::string player, question;
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "human", "fighter"),
      {KeyDown(VK_CONTROL), KeyDown('N'), KeyUp('N'), KeyUp(VK_CONTROL),
       Reach("the question", [] { return TopLayout() == 1; }), Wait(4), Do([&] { question = MessageShown(); }),
       ClickOn(2),
       Reach("the new player's name",
             [&endScreen] {
               if (Here() == "end" || Here() == "fallen") endScreen = true;
               return TopLayout() == 4;
             })},
      CreatePlayer("Ash", "elf", "mage"),
      {Wait(4), Do([&] {
         playing = IsGameInProgress();
         player = GetCurrentCharacter() != nullptr ? GetCurrentCharacter()->GetName() : "";
       })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_NE(question.find("new game"), std::string::npos) << question;
  EXPECT_FALSE(endScreen);
  EXPECT_TRUE(playing);
  EXPECT_EQ(player, "Ash");
}

// Ctrl+N, Ctrl+O and Ctrl+E during a game ask before it is thrown away, and Return takes the first choice, which
// keeps the game as it was (no file chooser opens).
TEST_F(DemoPlayTest, ReturnOnTheQuestionBeforeANewGameOrTheEndKeepsTheGame) {
  for (const char key : {'N', 'O', 'E'}) {
    SCOPED_TRACE(key);
    struct Seen {
      std::string question, firstChoice, player, place;
      bool playing = false;
    } seen;
    std::vector<InputStep> steps = Join({
        NewGame("Wren", "human", "fighter"),
        {KeyDown(VK_CONTROL), KeyDown(key), KeyUp(key), KeyUp(VK_CONTROL),
         Reach("the question", [] { return TopLayout() == 1; }), Wait(4), Do([&] {
           seen.question = MessageShown();
           seen.firstChoice = Top<MessageDialog>()->ChoiceCaption(1);
         }),
         KeyDown(VK_RETURN), KeyUp(VK_RETURN), Reach("the question answered", Quiet), Wait(4), Do([&] {
           seen.playing = IsGameInProgress();
           seen.player = GetCurrentCharacter() != nullptr ? GetCurrentCharacter()->GetName() : "";
           seen.place = Here();
         })},
    });
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
    EXPECT_NE(seen.question.find("lost"), std::string::npos) << seen.question;
    EXPECT_EQ(seen.firstChoice, "Keep playing");
    EXPECT_TRUE(seen.playing);
    EXPECT_EQ(seen.player, "Wren");
    EXPECT_EQ(seen.place, "village");
    EXPECT_TRUE(HostTestFileChoosers().empty());
  }
}

// Ctrl+Q during a game offers to save it before the program ends: Return takes "Save", the game is kept in the
// file chosen, a message says so, and the program ends once it is read. The offer's other choice quits without
// saving; there is no third. With no game in progress the program ends without a question.
TEST_F(DemoPlayTest, QuittingOffersToSaveTheGameInProgress) {
  const std::string savePath = temp_.WindowsPath("Wren.ksv");
  for (const bool inGame : {false, true}) {
    SCOPED_TRACE(inGame);
    std::string question, firstChoice, secondChoice, thirdChoice;
    std::vector<InputStep> steps;
    if (inGame) {
      steps = Join({NewGame("Wren", "human", "fighter"),
                    {KeyDown(VK_CONTROL), KeyDown('Q'), KeyUp('Q'), KeyUp(VK_CONTROL),
                     Reach("the offer", [] { return TopLayout() == 1; }), Wait(4), Do([&] {
                       question = MessageShown();
                       firstChoice = Top<MessageDialog>()->ChoiceCaption(1);
                       secondChoice = Top<MessageDialog>()->ChoiceCaption(2);
                       thirdChoice = Top<MessageDialog>()->ChoiceCaption(3);
                       HostTestAnswerFileChooser(savePath.c_str());
                     }),
                     KeyDown(VK_RETURN), KeyUp(VK_RETURN), SavedSign("Wren.ksv")}});
    } else {
      steps = {Reach("title", [] { return Showing("title"); }), Wait(4), KeyDown(VK_CONTROL), KeyDown('Q'),
               KeyUp('Q'), KeyUp(VK_CONTROL)};
    }
    // The program ends on its own: a step after the quit is never reached.
    steps.push_back(Reach("the program's end", [] { return false; }, 60));
    Play(std::move(steps));
    EXPECT_EQ(FailedStep(), "") << "the program went on after this step";
    EXPECT_EQ(temp_.Exists("Wren.ksv"), inGame);
    if (inGame) {
      EXPECT_NE(question.find("Save"), std::string::npos) << question;
      EXPECT_EQ(firstChoice, "Save");
      EXPECT_EQ(secondChoice, "Quit without saving");
      EXPECT_EQ(thirdChoice, "");
    }
  }
}

// A quit offers "Save" and "Quit without saving", and no choice of its own that goes back to the game: the question
// itself and the help (Ctrl+H) say which way does, "Save" and then Cancel in the file chooser. Taking that way on the
// question, and closing the help, each leave the game running where it was.
TEST_F(DemoPlayTest, TheQuitQuestionAndTheHelpSayHowToKeepPlaying) {
  for (const char key : {'Q', 'H'}) {
    SCOPED_TRACE(key);
    std::string words;
    bool kept = false;
    std::vector<InputStep> steps = Join({
        NewGame("Wren", "human", "fighter"),
        {KeyDown(VK_CONTROL), KeyDown(key), KeyUp(key), KeyUp(VK_CONTROL),
         Reach("the words", [] { return TopLayout() == 1; }), Wait(4), Frame(key == 'Q' ? "quit" : "help"),
         Do([&] {
           words = MessageShown();
           HostTestAnswerFileChooser(nullptr);
         }),
         KeyDown(VK_RETURN), KeyUp(VK_RETURN), Reach("the words closed", Quiet), Wait(10),
         Do([&] { kept = Quiet() && IsGameInProgress() && Here() == "village"; })},
    });
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_EQ(FailedStep(), "") << "the play stopped at this step";
    for (const char* part : {"keep playing", "Save", "Cancel", "file chooser"}) {
      EXPECT_NE(words.find(part), std::string::npos) << part << " in: " << words;
    }
    EXPECT_TRUE(kept);
  }
}

// A quit never ends a game that was not saved unless the player says so. Closing the window during a game asks as
// Ctrl+Q does; "Save" with the file chooser cancelled, and a save that fails (its message names the cause), each
// leave the game running where it was. Then closing the window and "Quit without saving" ends the program.
TEST_F(DemoPlayTest, AQuitThatIsNotAnsweredWithASaveOrAQuitKeepsTheGame) {
  const std::string nowhere = temp_.WindowsPath("no such folder/Wren.ksv");
  const auto closeWindow = [this] { return Do([] { HostTestCloseWindow(MainWindowHandle()); }); };
  const std::vector<InputStep> controlQ = {KeyDown(VK_CONTROL), KeyDown('Q'), KeyUp('Q'), KeyUp(VK_CONTROL)};
  struct Case {
    const char* what;
    bool byClose;
    const char* chooserAnswer;  // "Save" and this answer ("": the chooser cancelled)
    size_t boxes;
  };
  const Case cases[] = {
      {"the window closed, Save, the chooser cancelled", true, "", 0},
      {"Ctrl+Q, Save, the chooser cancelled", false, "", 0},
      {"Ctrl+Q, Save, the save failed", false, nowhere.c_str(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string question;
    bool kept = false;
    std::vector<InputStep> steps = NewGame("Wren", "human", "fighter");
    if (c.byClose) {
      steps.push_back(closeWindow());
    } else {
      steps.insert(steps.end(), controlQ.begin(), controlQ.end());
    }
    steps.push_back(Reach("the question", [] { return TopLayout() == 1; }));
    steps.push_back(Wait(4));
    steps.push_back(Do([&] { question = MessageShown(); }));
    const std::string answer = c.chooserAnswer;
    steps.push_back(Do([answer] { HostTestAnswerFileChooser(answer.empty() ? nullptr : answer.c_str()); }));
    steps.push_back(KeyDown(VK_RETURN));
    steps.push_back(KeyUp(VK_RETURN));
    const size_t boxes = c.boxes;
    steps.push_back(Reach("the game runs on", [boxes] {
      return Quiet() && HostTestMessageBoxes().size() == boxes && IsGameInProgress() && Here() == "village";
    }));
    steps.push_back(Wait(10));
    steps.push_back(Do([&] { kept = Quiet() && IsGameInProgress() && Here() == "village"; }));
    if (c.byClose) {
      steps.push_back(closeWindow());
      steps.push_back(Reach("the question again", [] { return TopLayout() == 1; }));
      steps.push_back(Wait(4));
      steps.push_back(ClickOn(2));
      // The program ends on its own: a step after the quit is never reached.
      steps.push_back(Reach("the program's end", [] { return false; }, 60));
    }
    Play(std::move(steps));
    EXPECT_EQ(FailedStep(), "") << "the play stopped at this step";
    EXPECT_NE(question.find("Save the game"), std::string::npos) << question;
    EXPECT_TRUE(kept);
    EXPECT_FALSE(temp_.Exists("Wren.ksv"));
    const std::vector<HostMessageBoxRecord> shown = HostTestMessageBoxes();
    ASSERT_EQ(shown.size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_NE(shown[0].text.find("its folder does not exist"), std::string::npos) << shown[0].text;
    }
  }
}

// The program's word that a game is saved stands alone, without the parchment of a story message and the KEEP
// scroll in its corner: the journal keeps nothing of it, not even by the J key.
TEST_F(DemoPlayTest, TheSavesWordHasNoKeepScrollAndTheJournalKeepsNothingOfIt) {
  const std::string savePath = temp_.WindowsPath("Wren.ksv");
  bool card = false;
  Bounds frame{-1, -1, -1, -1};
  size_t journal = 1;
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "human", "fighter"),
      {Do([&] { HostTestAnswerFileChooser(savePath.c_str()); }), KeyDown(VK_CONTROL), KeyDown('S'), KeyUp('S'),
       KeyUp(VK_CONTROL),
       Reach("the save's word", [this] { return SavedCard() != nullptr && temp_.Exists("Wren.ksv"); }), Wait(4),
       Frame("saved"), Do([&] {
         card = SavedCard() != nullptr;
         frame = Top<MessageDialog>()->Frame();
       }),
       KeyDown('J'), Wait(2), KeyUp('J'), Wait(2), Do([&] { journal = GetCurrentCharacter()->journal.size(); }),
       KeyDown(VK_RETURN), KeyUp(VK_RETURN), Reach("the save's word closed", Quiet)},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the play stopped at this step";
  EXPECT_TRUE(card);
  // No background of the message's own: its frame is empty.
  EXPECT_EQ(frame.width, 0);
  EXPECT_EQ(frame.height, 0);
  EXPECT_EQ(journal, 0u);
}

// The quit's question over the shrine's message, by Ctrl+Q or by closing the window: the part of the message that
// the question leaves uncovered (its choices, under its picture) is shown as it was before the question came, and
// the message is whole again once the question is answered by keeping the game ("Save", the chooser cancelled).
TEST_F(DemoPlayTest, AMessageBeneathTheQuitQuestionStaysDrawn) {
  // A rectangle of the last frame shown, row by row.
  struct Shown {
    Bounds part;
    std::vector<uint32_t> pixels;
  };
  const auto read = [](Shown* shown) { shown->pixels = PixelsShown(shown->part); };
  // The message at the bottom of the open dialogs, less the rows the one on top covers when there are two.
  const auto uncovered = [read](Shown* shown) {
    const auto& open = OpenDialogs();
    if (open.empty()) return;
    const Bounds beneath = open.front()->Frame();
    const int32_t top = std::max(beneath.y, open.back()->Frame().y + open.back()->Frame().height);
    shown->part = {beneath.x, open.size() > 1 ? top : beneath.y, beneath.width, 0};
    shown->part.height = beneath.y + beneath.height - shown->part.y;
    read(shown);
  };
  for (const bool byClose : {false, true}) {
    SCOPED_TRACE(byClose ? "the window closed" : "Ctrl+Q");
    Shown whole, underQuestion, afterQuestion;
    std::vector<InputStep> steps = Join({
        NewGame("Wren", "human", "fighter"),
        ToTheMeadow(),
        {ToTheStones(), Reach("the shrine", [] { return MessageShown().find("shrine") != std::string::npos; }),
         Wait(4), Do([&] { uncovered(&whole); })},
    });
    if (byClose) {
      steps.push_back(Do([] { HostTestCloseWindow(MainWindowHandle()); }));
    } else {
      for (const InputStep& step : {KeyDown(VK_CONTROL), KeyDown('Q'), KeyUp('Q'), KeyUp(VK_CONTROL)}) {
        steps.push_back(step);
      }
    }
    const std::vector<InputStep> rest = {
        Reach("the question", [] { return OpenDialogs().size() == 2 && TopLayout() == 1; }), Wait(4),
        Do([&] { uncovered(&underQuestion); }),
        Frame(byClose ? "shrine_under_close" : "shrine_under_quit"),
        // "Save" with the file chooser cancelled keeps the game.
        Do([] { HostTestAnswerFileChooser(nullptr); }), ClickOn(1),
        Reach("the question answered", [] { return OpenDialogs().size() == 1; }), Wait(4),
        Do([&] {
          afterQuestion.part = whole.part;
          read(&afterQuestion);
        }),
        ClickOn(2), Reach("the shrine left", Quiet)};
    steps.insert(steps.end(), rest.begin(), rest.end());
    EXPECT_EQ(Play(std::move(steps)), 0);
    EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
    // The question leaves the lower part of the message, with its choices, in sight.
    ASSERT_GT(underQuestion.part.height, 40);
    const int32_t skipped = (underQuestion.part.y - whole.part.y) * whole.part.width;
    ASSERT_GE(skipped, 0);
    ASSERT_LE(static_cast<size_t>(skipped), whole.pixels.size());
    const std::vector<uint32_t> before(whole.pixels.begin() + skipped, whole.pixels.end());
    EXPECT_TRUE(underQuestion.pixels == before) << "the message's uncovered part changed under the question";
    EXPECT_TRUE(afterQuestion.pixels == whole.pixels) << "the message did not come back whole";
  }
}

TEST_F(DemoPlayTest, ThePlayersFallEndsTheGameWithTheOfferOfANewOne) {
  bool playing = false;
  std::string name;
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "human", "fighter"),
      ToTheMeadow(),
      {Do([] { GetCurrentCharacter()->stamina = 0; }),
       Reach("the end", [] { return Showing("fallen") && !IsGameInProgress(); }), Wait(4), Frame("fallen"),
       ClickHotspot("new game")},
      // The new game it offers is played on: its player stays once the end of the old one is done.
      CreatePlayer("Ash", "elf", "mage"),
      {Wait(10), Do([&] {
         playing = IsGameInProgress();
         name = GetCurrentCharacter() != nullptr ? GetCurrentCharacter()->GetName() : "";
       })},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
  EXPECT_TRUE(playing);
  EXPECT_EQ(name, "Ash");
}

}  // namespace

// The spells from the panel's second button by a click as a person makes it, the button held for a few frames, after
// the mage has been clicking on the wolf: the spells open, and again once closed and after more clicks on the wolf.
TEST_F(DemoPlayTest, ThePanelsSpellsButtonHeldAndLetGoOpensTheSpellsAfterClicksOnTheWolf) {
  constexpr int32_t kSpellsX = 520, kSpellsY = 448;
  auto calls = std::make_shared<int32_t>(0);
  const auto atTheWolf = [this, calls](const std::string& step) {
    auto until = std::make_shared<int32_t>(0);
    return Reach(step, [calls, until] {
      if (*until == 0) *until = *calls + 30;
      const Character* wolf = Wolf();
      if (Quiet() && wolf != nullptr) HeadFor(wolf->x, wolf->y, calls.get());
      return *calls >= *until && *calls % 12 > 3;  // the button let go
    });
  };
  const auto spellsByThePanel = [&](const std::string& step) -> std::vector<InputStep> {
    return {MoveTo(kSpellsX, kSpellsY), Wait(4), Press(kSpellsX, kSpellsY), Wait(4), Release(kSpellsX, kSpellsY),
            Reach(step, [] { return TopLayout() == 19; }, 30)};
  };
  std::vector<InputStep> steps = Join({
      NewGame("Wren", "elf", "mage"),
      ToTheMeadow(),
      {atTheWolf("at the wolf")},
      spellsByThePanel("the spells"),
      {Wait(kListSettles), ClickOn(SpellCastDialog::kClose), Reach("the spells closed", Quiet),
       atTheWolf("at the wolf again")},
      spellsByThePanel("the spells again"),
      {Wait(kListSettles), ClickOn(SpellCastDialog::kClose), Reach("the spells closed again", Quiet)},
  });
  EXPECT_EQ(Play(std::move(steps)), 0);
  EXPECT_EQ(FailedStep(), "") << "the walk stopped at this step";
}
