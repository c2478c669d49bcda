// The spell dialogs: the groups a caster pages through, casting refused for want of magic, and picking spells
// to learn within the allowances.
#include "game/dialogs/spell_dialogs.h"

#include <gtest/gtest.h>

#include "game/dialogs/list_controls.h"
#include "game/rules/character.h"
#include "game/rules/spell_record.h"
#include "game/shell/record_lists.h"
#include "host/user.h"
#include "tests/support/dialog_input.h"

namespace {

namespace sw = scenario_writer;
using namespace test_support::input;

// Builds a layout of count elements in which element listIndex is the 200 by 200 list at (10, 10)
// and every other element is a 90 by 40 cell in a grid of three columns. For count 10 and
// listIndex 3, elements 0 to 2 sit on the first row at x 220, 315 and 410, and element 4 is cell
// 3, starting the second row at (220, 60).
sw::LayoutSpec GridLayout(const std::string& picture, int16_t count, int16_t listIndex) {
  sw::LayoutSpec layout{picture, {}};
  int16_t cell = 0;
  for (int16_t i = 0; i < count; ++i) {
    // The continue skips the increment of cell, so the list leaves no hole in the grid and the
    // cells after it carry on from where the ones before it stopped.
    if (i == listIndex) {
      layout.elements.push_back({"list", 10, 10, 200, 200});
      continue;
    }
    // The column is cell % 3 and the row is cell / 3. Cell 4 therefore lands at x 220 + 95 = 315
    // and y 10 + 50 = 60.
    layout.elements.push_back({"e", static_cast<int16_t>(220 + (cell % 3) * 95),
                               static_cast<int16_t>(10 + (cell / 3) * 50), 90, 40});
    ++cell;
  }
  return layout;
}

class SpellDialogsTest : public test_support::DialogHarness {
 protected:
  void SetUp() override {
    DialogHarness::SetUp();
    // Both layouts put the list at index 3, which is the index Rows reads.
    Config().layouts[19] = GridLayout("Cast.bmp", 10, 3);
    Config().layouts[18] = GridLayout("Pick.bmp", 7, 3);
    AddPicture("Pictures/Cast.bmp", sw::Canvas(510, 230, sw::Rgb{60, 60, 120}));
    AddPicture("Pictures/Pick.bmp", sw::Canvas(510, 230, sw::Rgb{60, 120, 60}));
    // Spells by group: Spark, Flare and Ember in 1, Frost in 2, Storm in 3.
    AddSpell("Spark", 1, 2);
    AddSpell("Flare", 1, 9);
    AddSpell("Ember", 1, 1);
    AddSpell("Frost", 2, 3);
    AddSpell("Storm", 3, 5);
    // The class lists all five spells; this list is the pool a pick dialog offers.
    sw::ClassSpec mage;
    mage.spellNames = {"Spark", "Flare", "Ember", "Frost", "Storm"};
    Files().Add("Players/Classes/Mage.cls", sw::EncodeClass(mage));
  }
  // Writes a spell record with firstValue as its group and magicCost as its cost. Its text is the
  // name plus " text", which is what the description checks compare against, for example "Spark
  // text".
  void AddSpell(const std::string& name, int16_t group, int16_t cost) {
    sw::SpellSpec spell;
    spell.text = name + " text";
    spell.firstValue = group;
    spell.magicCost = cost;
    Files().Add("Players/Spells/" + name + ".spl", sw::EncodeSpell(spell));
  }
  // Looks each spell up by name, so it is only called after Load has read the records.
  void Know(std::initializer_list<const char*> names) {
    for (const char* name : names) Player().LearnSpell(FindSpellByName(name));
  }
  // Joins the row texts of control 3, each followed by a space, and marks a picked row of a
  // multi-select list with "+". Each branch reads control 3 as one list kind, so the result is
  // empty when neither branch yields a list.
  static std::string Rows(const Dialog& dialog) {
    std::string rows;
    if (const auto* list = dialog.GetControlAs<ListControl>(3)) {
      for (int32_t i = 0; i < list->GetRowCount(); ++i) rows += list->GetRow(i).text + " ";
    }
    if (const auto* list = dialog.GetControlAs<MultiSelectList>(3)) {
      for (int32_t i = 0; i < list->GetRowCount(); ++i) {
        rows += list->GetRow(i).text + (list->GetRow(i).picked ? "+" : "") + " ";
      }
    }
    return rows;
  }
  // Reads the control at index as a static text without checking it, so the index must name one.
  static std::string Text(const Dialog& dialog, int32_t index) {
    return dialog.GetControlAs<StaticTextControl>(index)->GetText();
  }
};

// The rows keep the order in which the spells were learnt, Spark before Ember, and the first row's
// description and cost are shown.
TEST_F(SpellDialogsTest, TheCasterPagesThroughTheGroupsItKnowsWrappingBothWays) {
  Load();
  Know({"Storm", "Spark", "Ember"});
  Player().magic = 4;
  SpellCastDialog dialog;
  EXPECT_EQ(dialog.Groups(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Rows(dialog), "spark ember ");
  EXPECT_EQ(Text(dialog, SpellCastDialog::kGroupText), "1");
  EXPECT_EQ(Text(dialog, SpellCastDialog::kDescription), "Spark text");
  EXPECT_EQ(Text(dialog, SpellCastDialog::kCost), "2");
  EXPECT_EQ(Text(dialog, SpellCastDialog::kMagic), "4");
  // Paging back from group 1, the lowest known group, wraps round to group 3.
  dialog.OnControlEvent(SpellCastDialog::kPreviousGroup, 14);
  EXPECT_EQ(Rows(dialog), "storm ");
  // Storm costs 5 of the 4 magic points: neither "Cast" nor a double click casts it.
  EXPECT_FALSE(dialog.GetControlAs<CaptionButton>(SpellCastDialog::kCast)->IsEnabled());
  ClearPendingSpells();
  // The double click is still consumed, but the dialog stays open and queues nothing.
  EXPECT_EQ(dialog.OnRowDoubleClick(SpellCastDialog::kList), kConsumeClick);
  EXPECT_FALSE(dialog.IsClosed());
  EXPECT_FALSE(HasPendingSpells());
  // Paging forward from group 3 wraps round to group 1. Spark's cost of 2 fits within 4 magic
  // points, so Cast comes back on.
  dialog.OnControlEvent(SpellCastDialog::kNextGroup, 13);
  EXPECT_EQ(Text(dialog, SpellCastDialog::kGroupText), "1");
  EXPECT_TRUE(dialog.GetControlAs<CaptionButton>(SpellCastDialog::kCast)->IsEnabled());
  ClearPendingSpells();
  // Casting closes the dialog, queues Spark exactly once and readies it.
  dialog.OnControlEvent(SpellCastDialog::kCast, 15);
  EXPECT_TRUE(dialog.IsClosed());
  ASSERT_EQ(PendingSpells().size(), 1u);
  EXPECT_EQ(PendingSpells()[0], FindSpellByName("Spark"));
  EXPECT_EQ(Player().readiedSpell, FindSpellByName("Spark"));
  // Clears the queue so that a later test finds no pending spells.
  ClearPendingSpells();
}

// Flare was learnt first, so it is the row selected at the start, and with 3 magic points only
// Spark, at 2, is affordable.
TEST_F(SpellDialogsTest, TooLittleMagicRefusesTheCastByMouseAndByKeys) {
  LoadWithWindow();
  Know({"Flare", "Spark"});
  Player().magic = 3;
  ClearPendingSpells();
  bool castFirst = true, castAfterKey = false, castBack = true;
  auto cast = [] { return OpenDialogs().back()->GetControlAs<CaptionButton>(SpellCastDialog::kCast)->IsEnabled(); };
  // Makes a step that records whether Cast is enabled into the given flag and then moves on at
  // once.
  auto look = [&](bool& into) {
    return WaitFor([&into, cast] {
      into = cast();
      return true;
    });
  };
  // Return on the selected row is its double click.
  auto run = test_support::RunScripted(
      std::make_unique<SpellCastDialog>(),
      {look(castFirst), Wait(8), KeyDown(VK_RETURN), KeyUp(VK_RETURN), Wait(8), KeyDown(VK_DOWN), Wait(2),
       KeyUp(VK_DOWN), look(castAfterKey), Wait(8), KeyDown(VK_UP), Wait(2), KeyUp(VK_UP), look(castBack), Wait(8),
       KeyDown(VK_RETURN), KeyUp(VK_RETURN), Wait(8), KeyDown(VK_ESCAPE)});
  EXPECT_FALSE(run.closedTheWindow);
  // Flare (9) is first and stays refused; Spark (2) could be cast.
  EXPECT_FALSE(castFirst);
  EXPECT_TRUE(castAfterKey);
  EXPECT_FALSE(castBack);
  EXPECT_FALSE(HasPendingSpells());
}

// With no spells known, the dialog still offers group 1. The list is empty and both arrows and
// Cast are disabled.
TEST_F(SpellDialogsTest, ACasterWithoutSpellsSeesGroupOneEmptyWithTheArrowsOff) {
  Load();
  SpellCastDialog dialog;
  EXPECT_EQ(dialog.Groups(), (std::vector<int32_t>{1}));
  EXPECT_EQ(Rows(dialog), "");
  EXPECT_EQ(Text(dialog, SpellCastDialog::kGroupText), "1");
  EXPECT_FALSE(dialog.GetControlAs<Button>(SpellCastDialog::kPreviousGroup)->IsEnabled());
  EXPECT_FALSE(dialog.GetControlAs<Button>(SpellCastDialog::kNextGroup)->IsEnabled());
  EXPECT_FALSE(dialog.GetControlAs<CaptionButton>(SpellCastDialog::kCast)->IsEnabled());
}

// Each allowance becomes the smaller of itself and the spells there are to learn: a negative one stays negative,
// and its group then shows that many picks left and takes none.
TEST_F(SpellDialogsTest, AllowancesAreLoweredToTheSpellsThereAreAndGroupsWithoutOneDropped) {
  Load();
  Player().SetClass(FindClassByName("Mage"));
  Know({"Flare", "Frost"});
  // Only four allowances are given, so group 5 is dropped. Each allowance becomes the smaller of
  // itself and the spells left to learn: group 1 has 2 (Spark and Ember, since Flare is known),
  // giving min(5, 2) = 2; group 2 has 0 once Frost is known; group 3 keeps -2; and group 4, with
  // no spells, gives 0.
  SpellPickDialog dialog({1, 2, 3, 4, 5}, {5, 1, -2, 1});
  EXPECT_EQ(dialog.Groups(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(dialog.Allowances(), (std::vector<int32_t>{2, 0, -2, 0}));
  EXPECT_EQ(Rows(dialog), "spark ember ");
  EXPECT_EQ(Text(dialog, SpellPickDialog::kPicksLeft), "2");
  EXPECT_FALSE(dialog.GetControlAs<CaptionButton>(SpellPickDialog::kOk)->IsEnabled());
  // Two steps forward from group 1 pass over group 2 and reach group 3.
  dialog.OnControlEvent(SpellPickDialog::kNextGroup, 14);
  dialog.OnControlEvent(SpellPickDialog::kNextGroup, 14);
  EXPECT_EQ(Text(dialog, SpellPickDialog::kGroupText), "3");
  EXPECT_EQ(Rows(dialog), "storm ");
  EXPECT_EQ(Text(dialog, SpellPickDialog::kPicksLeft), "-2");
  auto* list = dialog.GetControlAs<MultiSelectList>(SpellPickDialog::kList);
  // With a negative allowance, asking for Storm picks nothing.
  list->PickMatching({"storm"});
  EXPECT_EQ(list->GetPickCount(), 0);
}

TEST_F(SpellDialogsTest, PicksSurvivePagingOkWaitsForEveryGroupAndFurtherPicksAreRefused) {
  Load();
  Player().SetClass(FindClassByName("Mage"));
  SpellPickDialog dialog({1, 3}, {1, 1});
  auto* list = dialog.GetControlAs<MultiSelectList>(SpellPickDialog::kList);
  auto* ok = dialog.GetControlAs<CaptionButton>(SpellPickDialog::kOk);
  // What a click on a row's box does: the list picks, the dialog hears of it.
  list->PickMatching({"flare", "ember"});
  dialog.OnPickChanged(SpellPickDialog::kList, true);
  EXPECT_EQ(Rows(dialog), "spark flare+ ember ");
  EXPECT_EQ(Text(dialog, SpellPickDialog::kPicksLeft), "0");
  // OK stays off while group 3 still has its pick to make.
  EXPECT_FALSE(ok->IsEnabled());
  dialog.OnControlEvent(SpellPickDialog::kNextGroup, 14);
  EXPECT_EQ(Text(dialog, SpellPickDialog::kGroupText), "3");
  EXPECT_EQ(Rows(dialog), "storm ");
  list->PickMatching({"storm"});
  dialog.OnPickChanged(SpellPickDialog::kList, true);
  // Each group's allowance is now used, so OK comes on.
  EXPECT_TRUE(ok->IsEnabled());
  dialog.OnControlEvent(SpellPickDialog::kPreviousGroup, 13);
  // Paging back keeps Flare's pick from earlier.
  EXPECT_EQ(Rows(dialog), "spark flare+ ember ");
  EXPECT_TRUE(ok->IsEnabled());
  // Closing learns only the picked spells, which is why Spark stays unknown.
  dialog.Close();
  EXPECT_TRUE(Player().KnowsSpell(FindSpellByName("Flare")));
  EXPECT_TRUE(Player().KnowsSpell(FindSpellByName("Storm")));
  EXPECT_FALSE(Player().KnowsSpell(FindSpellByName("Spark")));
}

// A spell whose name holds a variable reference is offered under its name as it stands, so that its description
// and a pick of it find the spell; the description, a text, shows the variable's value.
TEST_F(SpellDialogsTest, ASpellWhoseNameHoldsAVariableReferenceIsOfferedAndLearntByThatName) {
  // The global name is registered before Load, so the reference inside the spell name can later be
  // given a value.
  Config().globalNames = {"gb_x"};
  AddSpell("Fire&&gb_x", 4, 2);
  sw::ClassSpec pyromancer;
  pyromancer.spellNames = {"Spark", "Fire&&gb_x"};
  Files().Add("Players/Classes/Pyromancer.cls", sw::EncodeClass(pyromancer));
  Load();
  SetGlobal("gb_x", "ball");
  Player().SetClass(FindClassByName("Pyromancer"));
  SpellPickDialog dialog({4}, {1});
  // The row shows the name unexpanded and lowercased, while the description expands to "Fireball
  // text" once gb_x holds "ball".
  EXPECT_EQ(Rows(dialog), "fire&&gb_x ");
  EXPECT_EQ(Text(dialog, SpellPickDialog::kDescription), "Fireball text");
  auto* list = dialog.GetControlAs<MultiSelectList>(SpellPickDialog::kList);
  list->PickMatching({"fire&&gb_x"});
  dialog.OnPickChanged(SpellPickDialog::kList, true);
  EXPECT_EQ(Rows(dialog), "fire&&gb_x+ ");
  EXPECT_TRUE(dialog.GetControlAs<CaptionButton>(SpellPickDialog::kOk)->IsEnabled());
  dialog.Close();
  EXPECT_TRUE(Player().KnowsSpell(FindSpellByName("Fire&&gb_x")));
}

TEST_F(SpellDialogsTest, ReturnPicksTheSelectedSpellAndOkLearnsIt) {
  LoadWithWindow();
  Player().SetClass(FindClassByName("Mage"));
  // Group 2's only spell is Frost. Return picks the selected row, and the click on control 6
  // closes the dialog with the pick learnt.
  auto run = test_support::RunScripted(std::make_unique<SpellPickDialog>(std::vector<int32_t>{2},
                                                                         std::vector<int32_t>{1}),
                                       {Wait(8), KeyDown(VK_RETURN), KeyUp(VK_RETURN), Wait(8), ClickOn(6)});
  EXPECT_FALSE(run.closedTheWindow);
  EXPECT_TRUE(Player().KnowsSpell(FindSpellByName("Frost")));
}

}  // namespace
