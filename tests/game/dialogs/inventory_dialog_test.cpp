// The inventory: the list's order and merged copies, an item the class cannot use, equipping and taking off, and
// a spell that an item queues while no map is shown.
#include "game/dialogs/inventory_dialog.h"

#include <gtest/gtest.h>

#include "game/dialogs/list_controls.h"
#include "game/rules/character.h"
#include "game/rules/class_race_records.h"
#include "game/rules/item_record.h"
#include "game/shell/data/data_archive.h"
#include "game/shell/data/data_paths.h"
#include "game/shell/record_lists.h"
#include "game/world/tile_map.h"
#include "host/user.h"
#include "tests/support/dialog_input.h"
#include "tools/scenario_writer/tile_map_writer.h"

namespace {

namespace sw = scenario_writer;

// The commands the tests pass straight to the dialog's use and drop buttons, as a click on them
// would.
constexpr ControlEvent kUseCommand = 13;
constexpr ControlEvent kDropCommand = 14;

// Layout 3: the list at the left, the other 24 elements in a grid beside it.
sw::LayoutSpec InventoryLayout() {
  // The list is element 1; every other element takes the next cell of a four-column grid, so
  // element 0 sits at (220, 10), element 2 at (315, 10) and element 6 at (220, 60). The last cell
  // reaches x 595 and y 300, inside the 610 x 330 picture.
  sw::LayoutSpec layout{"Inventory.bmp", {}};
  int16_t cell = 0;
  for (int16_t i = 0; i < 25; ++i) {
    // The cell counter skips the list's index, so the grid has no gap where element 1 would have
    // gone.
    if (i == 1) {
      layout.elements.push_back({"list", 10, 10, 200, 300});
      continue;
    }
    layout.elements.push_back({"e", static_cast<int16_t>(220 + (cell % 4) * 95),
                               static_cast<int16_t>(10 + (cell / 4) * 50), 90, 40});
    ++cell;
  }
  return layout;
}

class InventoryDialogTest : public test_support::DialogHarness {
 protected:
  void SetUp() override {
    DialogHarness::SetUp();
    Config().layouts[3] = InventoryLayout();
    AddPicture("Pictures/Inventory.bmp", sw::Canvas(610, 330, sw::Rgb{120, 100, 80}));
    // The numbered pictures of the kinds, layouts 25 to 33.
    for (int32_t kind = 1; kind <= 9; ++kind) {
      // Kind k gets layout 24 + k, so kinds 1 to 9 use layouts 25 to 33, each with its own small
      // picture.
      Config().layouts[static_cast<size_t>(24 + kind)].name = "Kind" + std::to_string(kind) + ".bmp";
      AddPicture("Pictures/Kind" + std::to_string(kind) + ".bmp", sw::Canvas(24, 24, sw::Rgb{200, 200, 0}));
    }
    Files().Add("Players/Classes/Fighter.cls", sw::EncodeClass({}));
    Files().Add("Players/Spells/Glow.spl", sw::EncodeSpell({}));
    AddItem("Potion", 7);
    AddItem("Wand", 8);
    AddItem("helm", 4).classNames = {"fighter"};
    AddItem("Amulet", 9).classNames = {"fighter"};
    AddItem("Sword", 1).classNames = {"fighter"};
    AddItem("Axe", 1);  // not for fighters
    sw::ItemSpec glow;
    glow.kind = 7;
    glow.spellName = "Glow";
    glow.charges = -1;
    Files().Add("Items/Glowstone.itm", sw::EncodeItem(glow));
  }
  // The reference points into items_ and holds only until the next AddItem, which may move the
  // vector. Changes to a spec must also come before LoadItems, which writes it out.
  sw::ItemSpec& AddItem(const std::string& name, int16_t kind) {
    items_.emplace_back(name, sw::ItemSpec{});
    items_.back().second.kind = kind;
    return items_.back().second;
  }
  void LoadItems(bool window = false) {
    // The item files must be in place before loading. The class is set after loading, because
    // FindClassByName reads what was loaded.
    for (const auto& [name, item] : items_) Files().Add("Items/" + name + ".itm", sw::EncodeItem(item));
    if (window) {
      LoadWithWindow();
    } else {
      Load();
    }
    Player().SetClass(FindClassByName("Fighter"));
  }
  ItemRecord* Give(const std::string& name) { return Player().AddInventoryItem(FindItemByName(name)); }
  // A row's count holds the copies beyond the first, so a potion given twice has count 1 and shows
  // as "potionx2". A "!" marks a row with a non-zero value, which the tests read as an item shown
  // red.
  static std::string Rows(const InventoryDialog& dialog) {
    std::string rows;
    const auto* list = dialog.GetControlAs<ListControl>(InventoryDialog::kList);
    for (int32_t i = 0; i < list->GetRowCount(); ++i) {
      const ListControl::Row& row = list->GetRow(i);
      rows += row.text + (row.count > 0 ? "x" + std::to_string(row.count + 1) : "") + (row.value != 0 ? "!" : "") +
              " ";
    }
    return rows;
  }
  static bool Enabled(const InventoryDialog& dialog, int32_t index) {
    return dialog.GetControlAs<Button>(index)->IsEnabled();
  }

 private:
  std::vector<std::pair<std::string, sw::ItemSpec>> items_;
};

TEST_F(InventoryDialogTest, RowsGoByKindThenNameWithCopiesMergedAndAnItemWithoutARecordFirst) {
  LoadItems();
  for (const char* name : {"Wand", "Potion", "helm", "Sword", "Potion", "Amulet", "Axe"}) Give(name);
  // This item has no file, so no record can be found for it. It goes straight into the inventory.
  auto stray = std::make_unique<ItemRecord>();
  stray->SetName("zircon");
  stray->kind = 12;
  Player().inventory.push_back(std::move(stray));
  InventoryDialog dialog;
  EXPECT_EQ(Rows(dialog), "potionx2 zircon! axe! sword amulet helm wand ");
  // The first row is selected: the potion's buttons are on.
  EXPECT_TRUE(Enabled(dialog, InventoryDialog::kUse));
  EXPECT_TRUE(Enabled(dialog, InventoryDialog::kDrop));
  // Dropping from the merged row removes one copy and leaves the single potion in place.
  dialog.OnControlEvent(InventoryDialog::kDrop, kDropCommand);
  EXPECT_EQ(Rows(dialog), "potion zircon! axe! sword amulet helm wand ");
  const ListControl::Row& potion = dialog.GetControlAs<ListControl>(InventoryDialog::kList)->GetRow(0);
  EXPECT_NE(potion.picture, nullptr);
}

TEST_F(InventoryDialogTest, AnItemTheClassCannotUseIsRedAndCannotBeUsed) {
  LoadItems();
  Give("Axe");
  InventoryDialog dialog;
  EXPECT_EQ(Rows(dialog), "axe! ");
  EXPECT_FALSE(Enabled(dialog, InventoryDialog::kUse));
  EXPECT_TRUE(Enabled(dialog, InventoryDialog::kDrop));
  // Calling the handler directly skips the disabled button, so this checks that the dialog itself
  // refuses the axe. Slot 1 matches the axe's kind.
  dialog.OnControlEvent(InventoryDialog::kUse, kUseCommand);
  EXPECT_EQ(Player().equipment[1], nullptr);
}

TEST_F(InventoryDialogTest, EquippingMovesTheItemToItsSlotAndTheSlotButtonPutsItBack) {
  LoadItems(true);
  Give("helm");
  std::string slotWhileWorn, rowsWhileWorn;
  // The helm's slot (4) has button 9.
  auto run = test_support::RunScripted(
      std::make_unique<InventoryDialog>(),
      {test_support::input::ClickOn(InventoryDialog::kUse), test_support::input::Wait(2),
       test_support::input::WaitFor([&] {
         // The inventory is the top open dialog while the script runs. The lambda records what it
         // shows and returns true so that the script moves on at once.
         auto* dialog = static_cast<InventoryDialog*>(OpenDialogs().back());
         slotWhileWorn = dialog->GetControlAs<TextButton>(9)->GetCaption();
         rowsWhileWorn = Rows(*dialog);
         return true;
       }),
       test_support::input::ClickOn(9), test_support::input::Wait(2), test_support::input::KeyDown(VK_ESCAPE)});
  EXPECT_FALSE(run.closedTheWindow);
  EXPECT_EQ(slotWhileWorn, "helm");
  EXPECT_EQ(rowsWhileWorn, "");
  // Clicking the slot button emptied slot 4, and a fresh dialog lists the helm again with the slot
  // back to "-".
  EXPECT_EQ(Player().equipment[4], nullptr);
  InventoryDialog after;
  EXPECT_EQ(Rows(after), "helm ");
  EXPECT_EQ(after.GetControlAs<TextButton>(9)->GetCaption(), "-");
  EXPECT_FALSE(Enabled(after, 9));
}

// Equipping the only item carried leaves the list without a selection: both buttons go off, and the description
// still shows the helm's.
TEST_F(InventoryDialogTest, WithTheLastRowGoneTheButtonsAreOffAndTheDescriptionStays) {
  // The spec is changed before LoadItems encodes it, while the reference still holds.
  sw::ItemSpec& helmet = AddItem("Helmet", 4);
  helmet.classNames = {"fighter"};
  helmet.description = "A dented helm";
  LoadItems();
  const ItemRecord* worn = Give("Helmet");
  InventoryDialog dialog;
  const auto* description = dialog.GetControlAs<StaticTextControl>(InventoryDialog::kDescription);
  ASSERT_EQ(description->GetText(), "A dented helm");
  dialog.OnControlEvent(InventoryDialog::kUse, kUseCommand);
  // The slot holds the same record that was given, not a copy of it.
  ASSERT_EQ(Player().equipment[4], worn);
  EXPECT_EQ(Rows(dialog), "");
  EXPECT_FALSE(Enabled(dialog, InventoryDialog::kUse));
  EXPECT_FALSE(Enabled(dialog, InventoryDialog::kDrop));
  EXPECT_EQ(description->GetText(), "A dented helm");
}

TEST_F(InventoryDialogTest, ASpellAnItemQueuesIsCastAtOnceWhileNoMapIsShown) {
  // Without a window no map is loaded, so the queued spell is cast at once. The dialog stays open
  // and the glowstone stays listed.
  LoadItems();
  Give("Glowstone");
  ClearPendingSpells();
  InventoryDialog dialog;
  dialog.OnControlEvent(InventoryDialog::kUse, kUseCommand);
  EXPECT_FALSE(HasPendingSpells());
  EXPECT_FALSE(dialog.IsClosed());
  EXPECT_EQ(Rows(dialog), "glowstone ");
}

TEST_F(InventoryDialogTest, ASpellAnItemQueuesWhileAMapIsShownClosesTheInventoryAndWaitsForTheMap) {
  sw::TileMapSpec field;
  field.width = field.height = 4;
  field.cells = sw::UniformCells(4, 4);
  field.layers = {sw::MapLayerSpec{}};
  Files().Add("Maps/Field.cma", sw::EncodeTileMap(field));
  LoadItems(true);
  std::string path;
  MapPath(path, "Field");
  DataStream* stream = OpenDataFile(path);
  ASSERT_NE(stream, nullptr);
  // Building and loading the map makes it the current one, as the next assertion checks. Load
  // returns 0 on success.
  auto map = std::make_unique<TileMap>(*stream);
  ASSERT_EQ(map->Load(*stream), 0);
  CloseDataFile(stream);
  ASSERT_EQ(GetCurrentTileMap(), map.get());
  Give("Glowstone");
  ClearPendingSpells();
  {
    // The dialog is closed and destroyed in this scope while the map still exists.
    InventoryDialog dialog;
    dialog.OnControlEvent(InventoryDialog::kUse, kUseCommand);
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_TRUE(HasPendingSpells());
  }
  // No spell is left queued once the test ends.
  ClearPendingSpells();
}

}  // namespace
