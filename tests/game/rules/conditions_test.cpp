// Condition sets: subjects, operators, the combine modes and the built-in values.
#include "game/rules/conditions.h"

#include <gtest/gtest.h>

#include "game/rules/game_state.h"
#include "game/rules/script_action.h"
#include "game/rules/skill_table.h"
#include "game/rules/text_variables.h"
#include "game/shell/record_lists.h"
#include "tests/support/script_harness.h"

namespace {

namespace sw = scenario_writer;

// Wraps the conditions and the combine mode as the two arguments of a "Conditional" action, which
// EvaluateConditions then judges; mode "0" is the default.
bool Holds(const std::string& conditions, const std::string& mode = "0") {
  return EvaluateConditions(test_support::script::Made({"", "Conditional", {conditions, mode}}));
}

// Each test starts from a loaded scenario with the globals gb_door and gb_n, a Rope item, and a
// Knight class whose skill table is added as a file, with a level 1 player holding 150 gold.
class ConditionsTest : public test_support::ScriptHarness {
 protected:
  void SetUp() override {
    ScriptHarness::SetUp();
    Config().globalNames = {"gb_door", "gb_n"};
    Files().Add("Items/Rope.itm", sw::EncodeItem({}));
    sw::SkillTableSpec table;
    table.levelValues[1] = 100000;  // level 2, past what 16 bits hold
    Files().Add("Players/Skill Tables/Knight.skt", sw::EncodeSkillTable(table));
    Files().Add("Players/Classes/Knight.cls", sw::EncodeClass({}));
    Load();
    Player().gold = 150;
    Player().level = 1;
  }
};

TEST_F(ConditionsTest, SubjectsOperatorsAndModes) {
  SetGlobal("gb_door", "open");
  SetGlobal("gb_n", "10");
  // Conditions join with "****". In these cases, mode "0" needs each condition to hold, while "1"
  // and "7" need only one, and an empty set holds under both. "&&Gold" in a value reads the
  // player's 150, and a field past the third leaves the result unchanged.
  struct Case {
    const char* conditions;
    const char* mode;
    bool holds;
  } cases[] = {
      {"", "0", true},
      {"", "1", true},
      {"Gold,is greater than,100", "0", true},
      {"Gold,is smaller than,100", "0", false},
      {"Gold,is greater or equal to,150", "0", true},
      {"Gold,is less or equal to,149", "0", false},
      {"Gold,is different of,150", "0", false},
      {"Gold,exceeds,100", "0", false},
      {"Gold,is greater than,100****Level,is equal to,2", "0", false},
      {"Gold,is greater than,200****Level,is equal to,1", "1", true},
      {"Gold,is greater than,200****Level,is equal to,1", "7", true},
      {"Gold,is greater than,200****Level,is equal to,2", "1", false},
      // Texts compare lower-cased; numbers as numbers, although "10" sorts before "9".
      {"gb_door,is equal to,Open", "0", true},
      {"gb_door,is different of,opened", "0", true},
      {"gb_door,is smaller than,opened", "0", true},
      {"gb_n,is greater than,9", "0", true},
      {"gb_n,is equal to,&&Gold", "0", false},
      {"gb_n,is smaller than,&&Gold", "0", true},
      {"gb_n,is equal to,10,20", "0", true},
      {"gb_missing,is equal to,1", "0", false},
      // A name that no variable has is no variable: as a subject naming nothing it reads 0.
      {"gb_missing,is equal to,0", "0", true},
      {"gb_door,opens,x", "0", false},
      // An unknown subject reads 0.
      {"Charm,is equal to,0", "0", true},
      {"GameInProgress,is equal to,1", "0", true},
      // The need of level 2, 100000, read as a signed 16-bit number.
      {"Next Level Needed,is equal to,-31072", "0", true},
      {"Item,possess,Rope", "0", false},
      {"Item,doesn't possess,Rope", "0", true},
      {"Item,possess,Sword", "0", false},
      {"Item,doesn't possess,Sword", "0", false},
  };
  // The Knight class gives the player its skill table, so Next Level Needed reads level 2's need.
  // That need is 100000, and 100000 - 65536 = 34464, which as a signed 16-bit number is 34464 -
  // 65536 = -31072.
  Player().SetClass(FindClassByName("Knight"));
  Player().ResolveLinkedRecord();
  for (const Case& c : cases) EXPECT_EQ(Holds(c.conditions, c.mode), c.holds) << c.conditions << " mode " << c.mode;
  // The lower-case "rope" finds the Rope record, and "ROPE" then matches it, so item names compare
  // without regard to case.
  Player().AddInventoryItem(FindItemByName("rope"));
  EXPECT_TRUE(Holds("Item,possess,ROPE"));
  EXPECT_FALSE(Holds("Item,doesn't possess,Rope"));
}

// The need of the next level is taken toward zero and read as a signed 16-bit number, in a condition and in a text
// (where a negative number shows with "-").
TEST_F(ConditionsTest, TheNextLevelsNeedReadsAsASigned16BitNumber) {
  Player().SetClass(FindClassByName("Knight"));
  Player().ResolveLinkedRecord();
  ASSERT_NE(Player().GetSkillTable(), nullptr);
  struct Case {
    uint32_t need;
    const char* condition;
    const char* text;
  } cases[] = {
      {32767, "Next Level Needed,is equal to,32767", "32767"},
      {32768, "Next Level Needed,is equal to,-32768", "-32768"},
      {65536 + 5, "Next Level Needed,is equal to,5", "5"},
      {4294967196u, "Next Level Needed,is equal to,-100", "-100"},
  };
  for (const Case& c : cases) {
    // Index 1 holds level 2's need for this level 1 player. For example, 4294967196 is 2^32 - 100,
    // whose low 16 bits, 65436, read as -100, and 65541 keeps only 5.
    Player().GetSkillTable()->levelValues[1] = c.need;
    EXPECT_TRUE(Holds(c.condition)) << c.need;
    EXPECT_EQ(ExpandTextVariables("&&NextLevelNeeded"), c.text) << c.need;
  }
  // The same wrapped need also compares below 0.
  Player().GetSkillTable()->levelValues[1] = 4294967196u;
  EXPECT_TRUE(Holds("Next Level Needed,is smaller than,0"));
}

// "contains" holds when the typed text lies inside the condition's value, so "ro" holds against
// "rose" and "rosebud" does not. Empty typed text does not hold here.
TEST_F(ConditionsTest, TheTypedTextIsComparedLowerCasedOrSoughtInTheValue) {
  struct Case {
    const char* typed;
    const char* conditions;
    bool holds;
  } cases[] = {
      {"Rose", "Global Entry,contains,rose", true},
      {"ro", "Global Entry,contains,rose", true},
      {"rosebud", "Global Entry,contains,rose", false},
      {"", "Global Entry,contains,rose", false},
      {"ROSE", "Global Entry,is equal to,Rose", true},
      {"ROSE", "Global Entry,is different of,rose", false},
  };
  for (const Case& c : cases) {
    SetEnteredText(c.typed);
    EXPECT_EQ(Holds(c.conditions), c.holds) << c.typed << ": " << c.conditions;
  }
}

TEST_F(ConditionsTest, WithoutACharacterItsValuesReadZero) {
  // With the current character deleted, Gold reads 0, so "greater than 100" fails and "equal to 0"
  // holds.
  DeleteCurrentCharacter();
  EXPECT_FALSE(Holds("Gold,is greater than,100"));
  EXPECT_TRUE(Holds("Gold,is equal to,0"));
  EXPECT_EQ(GetConditionVariable("Camera locked"), 0);
  EXPECT_EQ(GetConditionVariable("Game paused"), 0);
  EXPECT_EQ(GetConditionVariable("Game loading"), 0);
}

// Byte 0xE9 sorts above 'z' (0x7A), so bytes compare as unsigned values. The empty string is not
// greater than "a".
TEST(StringComparisonTest, BytesCompareUnsignedAndAPrefixComesFirst) {
  EXPECT_TRUE(StringLess("abc", "abd"));
  EXPECT_TRUE(StringLess("ab", "abc"));
  EXPECT_TRUE(StringGreater("\xE9", "z"));
  EXPECT_TRUE(StringLessOrEqual("ab", "ab"));
  EXPECT_TRUE(StringGreaterOrEqual("b", "abc"));
  EXPECT_FALSE(StringGreater("", "a"));
}

}  // namespace
