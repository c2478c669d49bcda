// Text variables: expanding a text and the values of the keywords.
#include "game/rules/text_variables.h"

#include <array>

#include "game/rules/character.h"
#include "game/rules/character_readers.h"
#include "game/rules/class_race_records.h"
#include "game/rules/game_state.h"
#include "game/rules/script_engine.h"
#include "game/shell/data/string_utils.h"
#include "game/shell/media/music_player.h"
#include "game/world/world_services.h"

namespace {

constexpr std::string_view kReference = "&&";
constexpr std::string_view kGlobalPrefix = "gb_";

// KeywordAt returns the first keyword in this order that begins the text, and whatever follows
// stays literal: in "&&Level5" the keyword is Level and "5" is kept. No keyword here begins with
// another, so the order hides none.
constexpr std::array<std::string_view, 43> kKeywords = {
    "Name", "Job", "Race", "Gold", "Level", "Experience", "NextLevelNeeded", "StaminaPoints", "MaxStaminaPoints",
    "MagicPoints", "MaxMagicPoints", "MinDamage", "MaxDamage", "SpecialDamage", "Strength", "Dexterity", "Vitality",
    "Wisdom", "Karma", "Luck", "Speed", "Perception", "Armor", "NaturalPro", "FirePro", "ColdPro", "ChemicalPro",
    "ElectricalPro", "GlobalEntry", "PlayerX", "PlayerY", "ActualX", "ActualY", "LocationName", "LocationType",
    "CounterNPCs", "CounterPassiveNPCs", "CounterAggressiveNPCs", "CounterHostileNPCs", "CameraX", "CameraY",
    "MusicVolume", "MusicName",
};

// The global variable with the longest name that begins the text (the first of equal lengths), or null.
const GlobalVariable* LongestGlobalAt(std::string_view text) {
  const GlobalVariable* best = nullptr;
  // Only a strictly longer name replaces best, so equal lengths keep the earlier one: for the text
  // "gb_abc" with variables gb_a and gb_ab, gb_ab wins.
  for (int32_t i = 0; i < GetGlobalVariableCount(); ++i) {
    const GlobalVariable* variable = GetGlobalEntryName(i);
    if (!StartsWith(text, variable->name)) continue;
    if (best == nullptr || variable->name.size() > best->name.size()) best = variable;
  }
  return best;
}

const std::string_view* KeywordAt(std::string_view text) {
  for (const std::string_view& keyword : kKeywords) {
    if (StartsWith(text, keyword)) return &keyword;
  }
  return nullptr;
}

std::string Lowered(std::string text) {
  ToLowerInPlace(text);
  return text;
}

// The map values: the counters and the cell the view follows.
int32_t MapNumber(const std::string& keyword) {
  const TileMap* map = GetCurrentTileMap();
  if (map == nullptr) return 0;
  if (keyword == "CounterNPCs") return map->CharacterCount();
  // Dead characters count as passive, and the aggressive count is all characters minus the dead
  // ones.
  if (keyword == "CounterPassiveNPCs") return map->CountDeadCharacters();
  if (keyword == "CounterAggressiveNPCs") return map->CharacterCount() - map->CountDeadCharacters();
  if (keyword == "CounterHostileNPCs") return map->HostileCount();
  if (keyword == "CameraX" || keyword == "CameraY") {
    int32_t x = 0, y = 0;
    map->GetFocusPosition(&x, &y);
    int32_t size = keyword == "CameraX" ? map->CellWidth() : map->CellHeight();
    // The focus position becomes a cell index: x 96 with cell width 32 gives 3. A zero size
    // answers 0 instead of dividing.
    return size > 0 ? (keyword == "CameraX" ? x : y) / size : 0;
  }
  return 0;
}

int32_t CharacterNumber(const Character& player, const std::string& keyword) {
  // A text reader for the keyword, when one exists, answers first.
  if (const CharacterReader* reader = FindTextReader(keyword)) return reader->read(player);
  if (keyword == "ActualX" || keyword == "ActualY") {
    int32_t x = 0, y = 0;
    CurrentEventPosition(&x, &y);
    // Shown one above the stored position, which for a pushed entry already counts from 1.
    return static_cast<int32_t>(int64_t{keyword == "ActualX" ? x : y} + 1);
  }
  return MapNumber(keyword);
}

}  // namespace

std::string ExpandTextVariables(std::string_view text) {
  std::string result;
  size_t cursor = 0;
  size_t scan = 0;
  // Each "&&" is tried in turn. "Hi &&Name!" copies "Hi ", then the name's value, and resumes
  // after "Name", so "!" is kept. An unmatched "&&" stays in the text and the search resumes just
  // past it, so in "&&&&Gold" the second pair still expands.
  while (true) {
    size_t at = text.find(kReference, scan);
    if (at == std::string_view::npos) break;
    std::string_view name = text.substr(at + kReference.size());
    // A variable whose name is empty begins every text: it replaces the "&&" alone.
    bool matched = false;
    size_t length = 0;
    std::string value;
    // A name starting with gb_ is looked up only among the global variables; when none begins the
    // text, the "&&" stays as written and the keywords are not tried.
    if (StartsWith(name, kGlobalPrefix)) {
      if (const GlobalVariable* variable = LongestGlobalAt(name)) {
        matched = true;
        value = variable->value;
        length = variable->name.size();
      }
    } else if (const std::string_view* keyword = KeywordAt(name)) {
      matched = true;
      // GetTextVariable checks the globals first, so a global named exactly like a keyword
      // supplies the value.
      value = GetTextVariable(std::string(*keyword));
      length = keyword->size();
    }
    if (!matched) {
      scan = at + kReference.size();
      continue;
    }
    result.append(text.substr(cursor, at - cursor));
    result += value;
    cursor = scan = at + kReference.size() + length;
  }
  result.append(text.substr(cursor));
  return result;
}

std::string GetTextVariable(const std::string& keyword) {
  if (const GlobalVariable* variable = FindGlobalEntry(keyword)) return variable->value;
  const Character* player = PeekCurrentCharacter();
  if (keyword == "Name") return player != nullptr ? player->GetName() : std::string();
  if (keyword == "Job") {
    return player != nullptr && player->GetClass() != nullptr ? player->GetClass()->GetName() : std::string();
  }
  if (keyword == "Race") {
    return player != nullptr && player->GetRace() != nullptr ? player->GetRace()->GetName() : std::string();
  }
  // The entered text and the location name are shown lower-cased.
  if (keyword == "GlobalEntry") return Lowered(GetEnteredText());
  if (keyword == "LocationName") {
    const Location* location = GetCurrentLocation();
    return location != nullptr ? Lowered(location->GetName()) : std::string();
  }
  if (keyword == "MusicName") return CurrentMusicName();
  int32_t number = GetTextVariableNumber(keyword);
  // 0 shows as nothing; a negative number shows with "-", as every number the game shows does: written as an
  // unsigned 32-bit number, -4 would show as 4294967292.
  return number == 0 ? std::string() : std::to_string(number);
}

int32_t GetTextVariableNumber(const std::string& keyword) {
  const Character* player = PeekCurrentCharacter();
  // Name, Job and Race are texts, so they skip the character's numeric readers.
  if (player != nullptr && keyword != "Name" && keyword != "Job" && keyword != "Race") {
    // A character value of 0 is not final: it falls through to the location kind and the music
    // volume, which are reached only when the character path gives 0.
    if (int32_t number = CharacterNumber(*player, keyword); number != 0) return number;
  }
  if (keyword == "LocationType") {
    const Location* location = GetCurrentLocation();
    return location != nullptr ? location->Kind() : 0;
  }
  if (keyword == "MusicVolume") return MusicVolume();
  return 0;
}
