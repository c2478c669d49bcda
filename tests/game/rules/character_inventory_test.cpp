// The character's items: equipping with the two-handed rules and refusals, dropping, using consumables with their
// charges and gains, replacements, an item that its own event takes away, the automatic choice of equipment and
// of a healing item, and the listing order.
#include <gtest/gtest.h>

#include <map>

#include "game/rules/character.h"
#include "game/rules/item_record.h"
#include "game/rules/spell_record.h"
#include "game/shell/record_lists.h"
#include "tests/support/script_harness.h"

namespace {

namespace sw = scenario_writer;
using namespace test_support::script;

// Items are built as specs in items_ and become loaded records only through LoadItems, so every
// AddItem call and every change to a returned spec must come before LoadItems. Give then works on
// the loaded records.
class CharacterItemsTest : public test_support::ScriptHarness {
 protected:
  void SetUp() override {
    ScriptHarness::SetUp();
    // The item events write gb_log and their conditions read gb_refuse, so both globals are
    // declared before any script runs.
    Config().globalNames = {"gb_log", "gb_refuse"};
  }

  // An item whose every named action appends "<name>.<action> " to gb_log, and is refused while gb_refuse holds
  // "<name>.<action>". Extra actions of an event come after the log.
  sw::ItemSpec& AddItem(const std::string& name, int16_t kind,
                        std::map<std::string, std::vector<sw::ActionSpec>> extra = {}) {
    // items_[name] makes the spec on first use. A second AddItem with the same name resets kind
    // but appends a second set of named actions to those already there.
    sw::ItemSpec& item = items_[name];
    item.kind = kind;
    // Builds one named action for each of NamedActionCount(kind) actions of the kind, counting n
    // from 1 to that count inclusive.
    for (int32_t n = 1; n <= NamedActionCount(kind); ++n) {
      const std::string action = NamedActionName(kind, n);
      const std::string mark = name + "." + action;
      sw::EventSpec event{{ChangeGlobal("gb_log", 2, mark + " ")}};
      // The map is taken by value, so extra[action] only adds an empty list to the copy for
      // actions without extras. Extras run after the log entry, so an event that removes its own
      // item has already logged.
      for (const sw::ActionSpec& more : extra[action]) event.mainActions.push_back(more);
      item.namedActions.push_back({{"", event}, "", sw::ActionSpec{"", "Conditional", {"gb_refuse,is different of," + mark, "0"}}});
    }
    return item;
  }
  void LoadItems() {
    // Each spec is written as "Items/<name>.itm" in name order, and Load reads them all in one
    // pass. A spec added later never reaches the records.
    for (const auto& [name, item] : items_) Files().Add("Items/" + name + ".itm", sw::EncodeItem(item));
    Load();
  }
  // Returns the record that AddInventoryItem hands back, the one the inventory holds. The tests
  // compare it with what FindInventoryItem returns.
  ItemRecord* Give(const std::string& name, Character& c) { return c.AddInventoryItem(FindItemByName(name)); }
  std::vector<std::string> Names(const Character& c) const {
    std::vector<std::string> names;
    // Lists names in inventory order. Loaded names come back in lower case ("helm" for "Helm"), so
    // expectations are written that way.
    for (const auto& item : c.inventory) names.push_back(item->GetName());
    return names;
  }
  std::string Slot(const Character& c, int32_t slot) const {
    // The tests pass the item's kind as the slot: 1 weapon, 3 shield, 4 helm, 7 and 8. An empty
    // slot gives "".
    const ItemRecord* item = c.equipment[static_cast<size_t>(slot)];
    return item != nullptr ? item->GetName() : "";
  }
  std::string TakeLog() {
    // Reading and then clearing gb_log means each check sees only the actions run since the last
    // TakeLog.
    std::string log = Global("gb_log");
    SetGlobal("gb_log", "");
    return log;
  }

  std::map<std::string, sw::ItemSpec> items_;
};

TEST_F(CharacterItemsTest, TwoHandedWeaponsAndShieldsMakeRoomForEachOtherUnlessAnUnequipRefuses) {
  // hands = 2 makes the blade two-handed, so it cannot share the character's hands with the shield
  // in slot 3.
  AddItem("Blade", 1).hands = 2;
  AddItem("Shield", 3);
  AddItem("Sword", 1);
  LoadItems();
  Character& c = Player();
  ItemRecord* blade = Give("Blade", c);
  ItemRecord* shield = Give("Shield", c);
  c.Equip(shield);
  EXPECT_EQ(Slot(c, 3), "shield");
  EXPECT_EQ(TakeLog(), "Shield.Equip ");

  SetGlobal("gb_refuse", "Shield.UnEquip");
  // The shield's refused UnEquip blocks the whole exchange: the blade does not go to slot 1 and
  // nothing is logged.
  c.Equip(blade);
  EXPECT_EQ(Slot(c, 1), "");
  EXPECT_EQ(Slot(c, 3), "shield");
  EXPECT_EQ(TakeLog(), "");

  SetGlobal("gb_refuse", "");
  c.Equip(blade);
  EXPECT_EQ(Slot(c, 1), "blade");
  EXPECT_EQ(Slot(c, 3), "");
  // With the refusal lifted, the shield is taken off before the blade goes on, as the log order
  // shows.
  EXPECT_EQ(TakeLog(), "Shield.UnEquip Blade.Equip ");

  // A shield takes the two-handed weapon off first; a sword then takes slot 1.
  c.Equip(shield);
  EXPECT_EQ(Slot(c, 1), "");
  EXPECT_EQ(Slot(c, 3), "shield");
  EXPECT_EQ(TakeLog(), "Blade.UnEquip Shield.Equip ");
  // The sword is one-handed, so it sits in slot 1 beside the shield.
  c.Equip(Give("Sword", c));
  EXPECT_EQ(Slot(c, 1), "sword");
  EXPECT_EQ(Slot(c, 3), "shield");
  // Items outside the inventory, and kinds without a slot, are not equipped.
  ItemRecord loose(*FindItemByName("Sword"));
  c.Equip(&loose);
  EXPECT_NE(c.equipment[1], &loose);
}

TEST_F(CharacterItemsTest, DropsAreRefusedByTheItemOrByItsUnequip) {
  AddItem("Helm", 4);
  LoadItems();
  Character& c = Player();
  ItemRecord* helm = Give("Helm", c);
  c.Equip(helm);
  // Discards "Helm.Equip " so that later checks see only the drop's actions.
  TakeLog();

  SetGlobal("gb_refuse", "Helm.Drop");
  c.Drop(helm, false);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"helm"}));
  EXPECT_EQ(TakeLog(), "Helm.Drop ");  // the action's event runs, its condition refuses

  // An equipped item that stays equipped is not dropped: no slot keeps an item the inventory lost.
  SetGlobal("gb_refuse", "Helm.UnEquip");
  c.Drop(helm, false);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"helm"}));
  EXPECT_EQ(Slot(c, 4), "helm");

  SetGlobal("gb_refuse", "");
  TakeLog();
  // With nothing refused, the drop runs its own action first and then unequips, matching the log
  // "Helm.Drop Helm.UnEquip ".
  c.Drop(helm, false);
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_EQ(Slot(c, 4), "");
  EXPECT_EQ(TakeLog(), "Helm.Drop Helm.UnEquip ");
}

// Unequipping empties the slot of the item's kind, whichever item of that kind is worn there.
TEST_F(CharacterItemsTest, UnequippingAnItemEmptiesTheSlotOfItsKind) {
  AddItem("Helm", 4);
  AddItem("Hood", 4);
  LoadItems();
  Character& c = Player();
  ItemRecord* helm = Give("Helm", c);
  ItemRecord* hood = Give("Hood", c);
  c.Equip(helm);
  TakeLog();
  // The hood is not worn, yet its UnEquip clears slot 4 where the helm sits. Both items stay in
  // the inventory.
  c.UnEquip(hood);
  EXPECT_EQ(Slot(c, 4), "");
  EXPECT_EQ(Names(c), (std::vector<std::string>{"helm", "hood"}));
  EXPECT_EQ(TakeLog(), "Hood.UnEquip ");
}

TEST_F(CharacterItemsTest, AnItemThatItsOwnEventTakesAwayEndsTheRule) {
  // The Cloak's Equip event and the Bell's Use event each take their own item away. The log shows
  // each item's Drop action running after its Equip or Use.
  AddItem("Cloak", 4, {{"Equip", {{"", "Items", {"Cloak", "3"}}}}});
  AddItem("Bell", 8, {{"Use", {{"", "Items", {"Bell", "3"}}}}});
  LoadItems();
  Character& c = Player();
  c.Equip(Give("Cloak", c));
  // Once the item is gone, the rule stops: no slot or inventory entry refers to the removed
  // record.
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_EQ(Slot(c, 4), "");
  EXPECT_EQ(TakeLog(), "Cloak.Equip Cloak.Drop ");
  c.UseItem(Give("Bell", c));
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_EQ(TakeLog(), "Bell.Use Bell.Drop ");
}

TEST_F(CharacterItemsTest, AConsumablesSpellFiresOnEveryUseTakingAChargeOrTurningUnlimitedAndTheItemStays) {
  Files().Add("Players/Spells/Heal.spl", sw::EncodeSpell({}));
  AddItem("Potion", 7).spellName = "Heal";
  LoadItems();
  struct Case {
    int16_t charges;
    int16_t left;
  } cases[] = {{3, 2}, {1, 0}, {0, -1}, {-1, -1}, {-2, -1}};
  Character& c = Player();
  for (const Case& k : cases) {
    c.inventory.clear();
    // The queue is cleared in every case so that the size check counts only the one spell of that
    // use.
    ClearPendingSpells();
    ItemRecord* potion = Give("Potion", c);
    potion->charges = k.charges;
    c.UseItem(potion);
    EXPECT_EQ(PendingSpells().size(), 1u) << k.charges;
    ASSERT_EQ(c.inventory.size(), 1u) << k.charges;
    EXPECT_EQ(c.inventory[0]->charges, k.left) << k.charges;
  }
  // Its last charge leaves it at 0; used again it fires once more and its charges turn unlimited.
  c.inventory.clear();
  ClearPendingSpells();
  ItemRecord* potion = Give("Potion", c);
  potion->charges = 1;
  c.UseItem(potion);
  // The second use starts at 0 charges. It queues the spell again and leaves charges at -1, and
  // the potion stays.
  c.UseItem(potion);
  EXPECT_EQ(PendingSpells().size(), 2u);
  ASSERT_EQ(c.inventory.size(), 1u);
  EXPECT_EQ(potion->charges, -1);
  ClearPendingSpells();
}

TEST_F(CharacterItemsTest, AConsumableGivesItsGainsForGoodAndIsUsedUp) {
  sw::ItemSpec& apple = AddItem("Apple", 7);
  apple.modifiers[kModifierMaxStamina] = 5;
  apple.modifiers[kModifierMaxMagic] = 50;
  apple.modifiers[kModifierStrength] = 1;
  apple.modifiers[kModifierNaturalProtection] = 2;
  AddItem("Scroll", 8).modifiers[kModifierStrength] = 4;
  LoadItems();
  Character& c = Player();
  c.base.maxStamina = 20;
  c.RecalculateStats();
  c.stamina = 12;
  // Magic is set to its maximum so that the MaxMagic gain of 50 shows being capped.
  c.magic = c.current.maxMagic;
  // A copy of base, so gains can be checked as differences from it.
  const CharacterValues before = c.base;

  SetGlobal("gb_refuse", "Apple.Use");
  // Apple.Use is refused: its event logs, but stamina stays at 12 and the apple is kept.
  c.UseItem(Give("Apple", c));
  EXPECT_EQ(c.stamina, 12);
  EXPECT_EQ(c.inventory.size(), 1u);
  EXPECT_EQ(TakeLog(), "Apple.Use ");

  SetGlobal("gb_refuse", "");
  c.UseItem(c.inventory[0].get());
  // Stamina goes from 12 to 17 by the MaxStamina gain of 5, under the maximum of 20.
  // base.maxStamina itself stays 20, while strength and natural protection are added to base.
  EXPECT_EQ(c.stamina, 17);
  EXPECT_EQ(c.magic, c.current.maxMagic);  // no more than the maximum
  EXPECT_EQ(c.base.strength, before.strength + 1);
  EXPECT_EQ(c.base.naturalProtection, before.naturalProtection + 2);
  EXPECT_EQ(c.base.maxStamina, 20);
  EXPECT_TRUE(c.inventory.empty());
  EXPECT_EQ(TakeLog(), "Apple.Use Apple.Drop ");

  // An item that is only used runs its "Use" and changes no value.
  c.UseItem(Give("Scroll", c));
  EXPECT_EQ(c.base.strength, before.strength + 1);
  EXPECT_EQ(c.inventory.size(), 1u);
  EXPECT_EQ(TakeLog(), "Scroll.Use ");
}

TEST_F(CharacterItemsTest, AReplacementTurnsTheItemIntoTheNamedOneAndUsesThat) {
  AddItem("Rusty", 1).replacementName = "Gleaming";
  AddItem("Gleaming", 1);
  AddItem("Egg", 7).replacementName = "Chick";
  AddItem("Chick", 8);
  AddItem("Ping", 1).replacementName = "Pong";
  AddItem("Pong", 1).replacementName = "Ping";
  LoadItems();
  Character& c = Player();
  // Rusty turns into Gleaming before it is equipped, so only Gleaming's Equip runs and slot 1
  // holds it.
  c.Equip(Give("Rusty", c));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"gleaming"}));
  EXPECT_EQ(Slot(c, 1), "gleaming");
  EXPECT_EQ(TakeLog(), "Gleaming.Equip ");

  const int16_t stamina = c.stamina;
  // Egg is used, then turns into Chick, whose Use runs too. Neither item carries a stamina gain,
  // so stamina is unchanged.
  c.UseItem(Give("Egg", c));
  EXPECT_EQ(Names(c), (std::vector<std::string>{"gleaming", "chick"}));
  EXPECT_EQ(c.stamina, stamina);
  EXPECT_EQ(TakeLog(), "Egg.Use Chick.Use ");

  // Two items that name each other stop after a few turns.
  c.Equip(Give("Ping", c));
  // The Ping–Pong loop ends without equipping: the third item is in the inventory, but slot 1
  // still holds gleaming.
  EXPECT_EQ(c.inventory.size(), 3u);
  EXPECT_EQ(Slot(c, 1), "gleaming");
}

TEST_F(CharacterItemsTest, AutomaticEquipmentChoosesByPreferenceAndRankInEveryKind) {
  AddItem("Club", 1).modifiers[kModifierMinDamage] = 2;
  AddItem("Mace", 1).modifiers[kModifierMinDamage] = 5;
  AddItem("Maul", 1).modifiers[kModifierMinDamage] = 5;  // as good as the mace, found later
  sw::ItemSpec& bow = AddItem("Bow", 1);
  bow.firstProjectileValue = 5;
  bow.modifiers[kModifierMinDamage] = 3;
  AddItem("Helm", 4).modifiers[kModifierStrength] = 1;
  AddItem("Crown", 4).modifiers[kModifierStrength] = 3;
  AddItem("Tonic", 7).modifiers[kModifierMaxStamina] = 2;
  AddItem("Potion", 7).modifiers[kModifierMaxStamina] = 9;
  AddItem("Scroll", 8).modifiers[kModifierMaxStamina] = 9;
  AddItem("Note", 8).modifiers[kModifierMaxStamina] = 1;
  LoadItems();
  struct Case {
    std::vector<std::string> items;
    int32_t preference;
    const char* weapon;
  } cases[] = {
      {{"Club", "Mace", "Maul", "Bow"}, 2, "bow"},
      {{"Club", "Mace", "Maul", "Bow"}, 0, "mace"},
      {{"Club", "Mace", "Maul", "Bow"}, 1, "mace"},
      {{"Club", "Mace", "Maul", "Bow"}, 3, "mace"},  // the best weapon of all
      {{"Club", "Mace"}, 2, "mace"},                 // no ranged weapon: the best one
      {{"Bow"}, 1, "bow"},
      {{"Bow"}, 0, "bow"},
      {{"Helm"}, 1, ""},
  };
  for (const Case& k : cases) {
    // A fresh Character in each case, so no equipment from an earlier case carries over.
    Character npc;
    for (const std::string& name : k.items) Give(name, npc);
    for (const char* name : {"Helm", "Crown", "Tonic", "Potion", "Scroll", "Note"}) Give(name, npc);
    npc.AutoEquipBest(k.preference);
    EXPECT_EQ(Slot(npc, 1), k.weapon) << k.preference;
    // In the other kinds the higher value wins: crown 3 over helm 1, potion 9 over tonic 2, scroll
    // 9 over note 1.
    EXPECT_EQ(Slot(npc, 4), "crown");
    // Consumables and items that are only used are weighed like the rest.
    EXPECT_EQ(Slot(npc, 7), "potion");
    EXPECT_EQ(Slot(npc, 8), "scroll");
  }
}

TEST_F(CharacterItemsTest, AHealingItemFitsWhatIsMissingOrIsTheMostValuable) {
  AddItem("Small", 7).modifiers[kModifierMaxStamina] = 5;
  AddItem("Fit", 7).modifiers[kModifierMaxStamina] = 9;
  AddItem("Big", 7).modifiers[kModifierMaxStamina] = 20;
  AddItem("Other", 7).modifiers[kModifierMaxStamina] = 11;  // as close as Fit, found later
  AddItem("Sword", 1);
  LoadItems();
  for (bool bestFit : {true, false}) {
    Character npc;
    npc.base.maxStamina = 40;
    npc.RecalculateStats();
    npc.stamina = 30;
    // With an empty inventory there is nothing to choose, so it returns false.
    EXPECT_FALSE(npc.ChooseHealingItem(bestFit));
    for (const char* name : {"Sword", "Small", "Fit", "Big", "Other"}) Give(name, npc);
    EXPECT_TRUE(npc.ChooseHealingItem(bestFit));
    // 10 stamina is missing (40 - 30). Best fit picks Fit (9) over Other (11), which is as close
    // but comes later. Otherwise it picks Big, the largest at 20. The chosen item is used up and
    // the sword is never chosen, so 4 items remain.
    EXPECT_FALSE(npc.HasItemNamed(bestFit ? "Fit" : "Big")) << bestFit;
    EXPECT_EQ(npc.inventory.size(), 4u);
  }
}

TEST_F(CharacterItemsTest, FindingItemsAndTheListingOrder) {
  AddItem("Potion", 7);
  AddItem("Sword", 1);
  AddItem("Ring", 9);
  AddItem("Helmet", 4);
  LoadItems();
  Character& c = Player();
  // A null record adds nothing and gives null back.
  EXPECT_EQ(c.AddInventoryItem(nullptr), nullptr);
  ItemRecord* first = Give("Sword", c);
  ItemRecord* second = Give("Sword", c);
  c.Equip(first);
  // The name match ignores case. With false the first sword is found even though it is worn; with
  // true the search skips to the second.
  EXPECT_EQ(c.FindInventoryItem("SWORD", false), first);
  EXPECT_EQ(c.FindInventoryItem("sword", true), second);
  EXPECT_EQ(c.FindInventoryItem("axe", false), nullptr);
  EXPECT_TRUE(c.HasItemNamed("Sword"));
  EXPECT_FALSE(c.HasItemNamed("Ring"));

  std::vector<std::string> names = {"Helmet", "Ring", "Sword", "Potion"};
  SortInventoryNames(names);
  // Potion, the consumable, comes first; then Sword, Ring and Helmet in that order.
  EXPECT_EQ(names, (std::vector<std::string>{"Potion", "Sword", "Ring", "Helmet"}));
}

}  // namespace
