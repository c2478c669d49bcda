// The inventory dialog.
#include "game/dialogs/inventory_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/dialogs/list_controls.h"
#include "game/rules/character.h"
#include "game/rules/item_record.h"
#include "game/rules/scenario_pictures.h"
#include "game/world/world_services.h"

namespace {

// Layout index handed to the base dialog; the kinds table below gives one control kind for each
// element of that layout, in element order.
constexpr int32_t kInventoryLayout = 3;
// Indices into this table are the control indices used throughout: 1 is the list, 2 to 4 are
// caption buttons, 11 to 15 are the static texts that FillValues writes, and 18 to 24 are
// pictures.
constexpr ControlKind kInventoryKinds[InventoryDialog::kControlCount] = {
    kStaticTextKind,    kListKind,          kCaptionButtonKind, kCaptionButtonKind, kCaptionButtonKind,
    kTextButtonKind,    kTextButtonKind,    kTextButtonKind,    kTextButtonKind,    kTextButtonKind,
    kTextButtonKind,    kStaticTextKind,    kStaticTextKind,    kStaticTextKind,    kStaticTextKind,
    kStaticTextKind,    kTextButtonKind,    kStaticTextKind,    kPictureControlKind, kPictureControlKind,
    kPictureControlKind, kPictureControlKind, kPictureControlKind, kPictureControlKind, kPictureControlKind};
// Command codes set on buttons; a pressed button reports its command as the event code, which
// OnControlEvent switches on.
constexpr int32_t kUseCommand = 13;
constexpr int32_t kDropCommand = 14;
constexpr int32_t kSlotCommand = 15;
// Element indices of the static texts showing the character's numbers; they fall on the
// static-text kinds 11 to 15 of the table.
constexpr int32_t kStamina = 11;
constexpr int32_t kMagic = 12;
constexpr int32_t kProtection = 13;
constexpr int32_t kMaxStamina = 14;
constexpr int32_t kMaxMagic = 15;

// The slot an equipped item of the kind sits in; 0 (never used) for kinds without a slot.
int32_t SlotOfKind(int32_t kind) { return kind >= 1 && kind < kEquipmentSlots ? kind : 0; }

// The check compares pointers, so only the very record held in the kind's slot counts as equipped;
// another copy of the same item still appears in the list. Slot 0 never counts.
bool IsEquippedInItsSlot(const Character& character, const ItemRecord& item) {
  const int32_t slot = SlotOfKind(item.kind);
  return slot != 0 && character.equipment[static_cast<size_t>(slot)] == &item;
}

// A missing control is skipped, so a layout without that element still fills the rest.
void SetNumber(StaticTextControl* text, int32_t value) {
  if (text != nullptr) text->SetText(std::to_string(value));
}

}  // namespace

// The returned name is also the action that ActionAllowed is asked about: kinds below
// kItemKindConsumable, and kind 9, are "Equip"; every other kind is "Use".
const char* UseActionName(int32_t kind) { return kind < kItemKindConsumable || kind == 9 ? "Equip" : "Use"; }

// Both conditions must hold: the item permits its use action, and the character may use it.
bool IsItemUsableBy(const ItemRecord& item, const Character& character) {
  return item.ActionAllowed(UseActionName(item.kind)) && item.CanBeUsedBy(character);
}

// A named scenario picture is tried first; an empty name or a failed load falls back to the
// numbered picture for the item's kind.
Bitmap* ItemPicture(const ItemRecord& item) {
  Bitmap* picture = item.pictureName.empty() ? nullptr : GetScenarioPicture(item.pictureName);
  return picture != nullptr ? picture : GetNumberedPicture(item.kind);
}

// The value is 0 for usable items and 1 otherwise; ListControl draws rows with a nonzero value in
// red. Merging rows keeps the value of the first copy, so a usable dagger carried before an
// unusable one gives a plain row.
void FillInventoryList(ListControl& list, const Character& character) {
  struct Entry {
    Bitmap* picture;
    std::string name;
    int32_t value;
  };
  std::vector<Entry> entries;
  for (const auto& item : character.inventory) {
    if (IsEquippedInItsSlot(character, *item)) continue;
    entries.push_back({ItemPicture(*item), item->GetName(), IsItemUsableBy(*item, character) ? 0 : 1});
  }
  // Stable: copies of one name keep the order they are carried in, and the first of them makes the row.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return InventoryNameLess(a.name, b.name); });
  // Clear resets selection and scroll; each AddRow then selects row 0, so the list always ends
  // with the first row selected when it is not empty.
  list.Clear();
  for (const Entry& entry : entries) list.AddRow(entry.picture, entry.name, entry.value, true);
}

// ownPool is true, so the layout's picture goes into the dialogs' own picture pool.
InventoryDialog::InventoryDialog() : Dialog(kInventoryLayout, kControlCount, kInventoryKinds, true) {
  struct ButtonSetUp {
    int32_t index;
    const char* caption;
    int32_t command;
  };
  // Close keeps the base close event. Drop and Use start disabled; UpdateButtons enables them once
  // a row is selected.
  constexpr ButtonSetUp kButtons[] = {{kClose, "Close", kEventClose}, {kDrop, "Drop", kDropCommand},
                                      {kUse, "Use", kUseCommand}};
  for (const ButtonSetUp& setUp : kButtons) {
    if (auto* button = GetControlAs<CaptionButton>(setUp.index)) {
      button->SetCaption(setUp.caption);
      button->SetCommand(setUp.command);
      if (setUp.index != kClose) button->SetState(false);
    }
  }
  // Every slot button shares one command; OnControlEvent tells them apart by index through
  // SlotItem.
  for (int32_t index : kSlotButtons) {
    if (auto* button = GetControlAs<TextButton>(index)) button->SetCommand(kSlotCommand);
  }
  // The list must be filled before OnRowClick below, because UpdateButtons reads its selection.
  FillSlots();
  FillValues();
  FillList();
  // Each control gets a group of its own, so Tab, Left and Right step through them in this order,
  // and Up and Down have nothing to move to within a group.
  const int32_t order[] = {kList, 5, 6, 7, 8, 9, 10, 16, kUse, kDrop};
  for (int32_t index : order) {
    BeginFocusGroup();
    AddToFocusGroup(index);
  }
  FocusFirstControl();
  // Sets the buttons and description for row 0, which the fill left selected.
  OnRowClick(kList);
}

// The item is found by the selected row's text, so for merged copies it is whichever record
// FindInventoryItem returns for that name.
ItemRecord* InventoryDialog::SelectedItem() const {
  const Character* player = GetCurrentCharacter();
  auto* list = GetControlAs<ListControl>(kList);
  if (player == nullptr || list == nullptr || list->GetSelection() < 0) return nullptr;
  return player->FindInventoryItem(list->GetSelectedText(), true);
}

// Linear search of the slot buttons; any other index, or no current character, gives null.
ItemRecord* InventoryDialog::SlotItem(int32_t buttonIndex) const {
  const Character* player = GetCurrentCharacter();
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (kSlotButtons[i] == buttonIndex) {
      return player != nullptr ? player->equipment[static_cast<size_t>(kSlots[i])] : nullptr;
    }
  }
  return nullptr;
}

// An empty slot shows "-", a disabled button and no picture.
void InventoryDialog::FillSlots() {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const ItemRecord* item = SlotItem(kSlotButtons[i]);
    if (auto* button = GetControlAs<TextButton>(kSlotButtons[i])) {
      button->SetCaption(item != nullptr ? item->GetName() : "-");
      button->SetState(item != nullptr);
    }
    if (auto* picture = GetControlAs<PictureControl>(kSlotPictures[i])) {
      picture->SetPicture(item != nullptr ? ItemPicture(*item) : nullptr, false);
    }
  }
  SetDirty();
}

void InventoryDialog::FillValues() {
  const Character* player = GetCurrentCharacter();
  // Without a character the texts keep what they last showed.
  if (player == nullptr) return;
  SetNumber(GetControlAs<StaticTextControl>(kGold), player->gold);
  SetNumber(GetControlAs<StaticTextControl>(kStamina), player->stamina);
  SetNumber(GetControlAs<StaticTextControl>(kMaxStamina), player->current.maxStamina);
  SetNumber(GetControlAs<StaticTextControl>(kMagic), player->magic);
  SetNumber(GetControlAs<StaticTextControl>(kMaxMagic), player->current.maxMagic);
  SetNumber(GetControlAs<StaticTextControl>(kProtection), player->current.naturalProtection);
  SetDirty();
}

void InventoryDialog::FillList() {
  const Character* player = GetCurrentCharacter();
  auto* list = GetControlAs<ListControl>(kList);
  if (list == nullptr) return;
  // No character gives an empty list, and so no selection.
  if (player == nullptr) {
    list->Clear();
    return;
  }
  FillInventoryList(*list, *player);
}

void InventoryDialog::Describe(const ItemRecord* item) {
  // Null clears the description.
  if (auto* text = GetControlAs<StaticTextControl>(kDescription)) text->SetText(item != nullptr ? item->description : "");
  SetDirty();
}

void InventoryDialog::UpdateButtons() {
  const ItemRecord* item = SelectedItem();
  const Character* player = GetCurrentCharacter();
  // Both buttons are disabled when nothing is selected.
  const bool usable = item != nullptr && player != nullptr && IsItemUsableBy(*item, *player);
  const bool droppable = item != nullptr && item->ActionAllowed("Drop");
  if (auto* use = GetControlAs<CaptionButton>(kUse)) use->SetState(usable);
  if (auto* drop = GetControlAs<CaptionButton>(kDrop)) drop->SetState(droppable);
  // Without a selection (the last row used or equipped) the description stays as it was.
  if (item != nullptr) Describe(item);
}

int32_t InventoryDialog::OnRowClick(int32_t index) {
  UpdateButtons();
  return Dialog::OnRowClick(index);
}

int32_t InventoryDialog::OnSelectionMoved(int32_t index) {
  UpdateButtons();
  return Dialog::OnSelectionMoved(index);
}

// Uses the item only when Use is enabled, so a double-click obeys the same checks as the button.
int32_t InventoryDialog::OnRowDoubleClick(int32_t index) {
  auto* use = GetControlAs<CaptionButton>(kUse);
  if (use != nullptr && use->IsEnabled()) return UseOrDrop(false);
  return Dialog::OnRowDoubleClick(index);
}

// Gaining focus on a slot shows that slot's item; losing it goes back to the list's selected item.
// Returning 0 sets no flag, not even kNotHandled, so the close keys do not act on this frame.
int32_t InventoryDialog::OnFocusChange(int32_t index, bool gained) {
  const bool slot = std::find(std::begin(kSlotButtons), std::end(kSlotButtons), index) != std::end(kSlotButtons);
  if (index == kList && gained) Describe(SelectedItem());
  if (slot) Describe(gained ? SlotItem(index) : SelectedItem());
  return 0;
}

// With a tile map present the dialog closes (Close yields kConsumeClick | kReturnAtOnce) and the
// spells are left pending; otherwise they are cast here and the dialog stays open.
int32_t InventoryDialog::HandlePendingSpells() {
  if (!HasPendingSpells()) return 0;
  if (GetCurrentTileMap() != nullptr) return Close();
  CastPendingSpells(nullptr);
  return 0;
}

int32_t InventoryDialog::UseOrDrop(bool drop) {
  ItemRecord* item = SelectedItem();
  Character* player = GetCurrentCharacter();
  auto* list = GetControlAs<ListControl>(kList);
  if (item == nullptr || player == nullptr || list == nullptr) return kConsumeClick;
  // FillList below resets scroll and selection; saving them here lets RestoreScroll put the view
  // back, clamped to the new row count.
  list->SaveScroll();
  int32_t flags = kConsumeClick;
  if (drop ? item->ActionAllowed("Drop") : IsItemUsableBy(*item, *player)) {
    // The item's events may take it away: it is looked up again from the list from here on.
    if (drop) {
      player->Drop(item, false);
      // The dropped item is no longer in the list, so its text is cleared.
      Describe(nullptr);
    } else {
      player->UseItem(item);
    }
    FillValues();
    FillSlots();
    FillList();
    // Updates the buttons for row 0, the row the refill left selected, before any pending spells
    // run.
    OnRowClick(kList);
    flags |= HandlePendingSpells();
  }
  list->RestoreScroll();
  // Runs again for the restored selection; this call runs even when the action was refused.
  OnRowClick(kList);
  return flags;
}

int32_t InventoryDialog::OnControlEvent(int32_t index, ControlEvent code) {
  switch (code) {
    case kUseCommand: return UseOrDrop(false);
    case kDropCommand: return UseOrDrop(true);
    case kSlotCommand: {
      Character* player = GetCurrentCharacter();
      if (ItemRecord* item = SlotItem(index); item != nullptr && player != nullptr) {
        player->UnEquip(item);
        FillValues();
        FillSlots();
        FillList();
        // The list changed under the selection: the buttons and the description follow the row now selected.
        // Without this "Use" and "Drop" would stay as they were set for the item selected before, on a row that
        // now holds another (an item its class cannot use offered for use, or one that may not be dropped).
        UpdateButtons();
      }
      // The click is consumed even for an empty slot.
      return kConsumeClick;
    }
    // Any other code goes to the base mapping onto the On… handlers.
    default: return Dialog::OnControlEvent(index, code);
  }
}
