// The character readers.
#include "game/rules/character_readers.h"

#include <cmath>

#include "game/rules/character.h"

namespace {

// The experience the next level needs, taken toward zero to a whole number and read as a signed 16-bit number:
// 40000 reads -25536. The remainder by 65536 is exact for any double, so no need is too large to read.
int32_t NextLevel(const Character& character) {
  // A fractional need such as 40000.7 is cut to 40000 first. An infinite or NaN need reads 0,
  // because fmod would give NaN, and converting NaN to an integer is undefined.
  const double needed = std::trunc(character.NextLevelNeeded());
  if (!std::isfinite(needed)) return 0;
  // fmod keeps the sign of the need, so low lies within ±65535 and fits in 32 bits. The unsigned
  // 16-bit cast then wraps it: 70000 gives 4464, and -1 becomes 65535 and reads back as -1.
  const auto low = static_cast<int32_t>(std::fmod(needed, 65536.0));
  return static_cast<int16_t>(static_cast<uint16_t>(low));
}

// Reads the recalculated current value rather than the base; the NaturalPro entry below reads the
// base instead.
template <CharacterValue value>
int32_t CurrentValue(const Character& character) {
  return character.current[value];
}

// Each entry holds the name a condition uses, the keyword a text uses, and the reader. A null
// condition name leaves the entry to texts only, as with PlayerX and PlayerY. Names are matched
// exactly, spaces and case included.
constexpr CharacterReader kReaders[] = {
    {"Gold", "Gold", [](const Character& c) -> int32_t { return c.gold; }},
    {"Level", "Level", [](const Character& c) -> int32_t { return c.level; }},
    {"Experience", "Experience", [](const Character& c) -> int32_t { return c.experience; }},
    {"Next Level Needed", "NextLevelNeeded", NextLevel},
    {"Stamina Points", "StaminaPoints", [](const Character& c) -> int32_t { return c.stamina; }},
    {"Max Stamina Points", "MaxStaminaPoints", CurrentValue<kValueMaxStamina>},
    {"Magic Points", "MagicPoints", [](const Character& c) -> int32_t { return c.magic; }},
    {"Max Magic Points", "MaxMagicPoints", CurrentValue<kValueMaxMagic>},
    {"Min Damage", "MinDamage", CurrentValue<kValueMinDamage>},
    {"Max Damage", "MaxDamage", CurrentValue<kValueMaxDamage>},
    {"Perception", "Perception", CurrentValue<kValuePerception>},
    {"Special Damage", "SpecialDamage", CurrentValue<kValueSpecialDamage>},
    {"Strength", "Strength", CurrentValue<kValueStrength>},
    {"Dexterity", "Dexterity", CurrentValue<kValueDexterity>},
    {"Vitality", "Vitality", CurrentValue<kValueVitality>},
    {"Wisdom", "Wisdom", CurrentValue<kValueWisdom>},
    {"Karma", "Karma", CurrentValue<kValueKarma>},
    {"Luck", "Luck", CurrentValue<kValueLuck>},
    {"Speed", "Speed", CurrentValue<kValueSpeed>},
    {"NaturalPro", "NaturalPro", [](const Character& c) -> int32_t { return c.base.naturalProtection; }},
    {"Fire Pro", "FirePro", CurrentValue<kValueFireProtection>},
    {"Cold Pro", "ColdPro", CurrentValue<kValueColdProtection>},
    {"Chemical Pro", "ChemicalPro", CurrentValue<kValueChemicalProtection>},
    {"Electrical Pro", "ElectricalPro", CurrentValue<kValueElectricalProtection>},
    {nullptr, "PlayerX", [](const Character& c) -> int32_t { return c.x; }},
    {nullptr, "PlayerY", [](const Character& c) -> int32_t { return c.y; }},
};

template <typename NameOf>
const CharacterReader* Find(std::string_view name, NameOf nameOf) {
  for (const CharacterReader& reader : kReaders) {
    const char* own = nameOf(reader);
    // Entries without this kind of name are skipped, so a name is never compared against a null
    // pointer; the first exact match wins.
    if (own != nullptr && name == own) return &reader;
  }
  return nullptr;
}

}  // namespace

// Both lookups share Find and differ only in which of an entry's two names they match: "Stamina
// Points" for conditions, "StaminaPoints" for texts.
const CharacterReader* FindConditionReader(std::string_view name) {
  return Find(name, [](const CharacterReader& reader) { return reader.conditionName; });
}

const CharacterReader* FindTextReader(std::string_view keyword) {
  return Find(keyword, [](const CharacterReader& reader) { return reader.textName; });
}

int32_t ReadStamina(const Character& character) {
  // The lookup runs once, on the first call, and the pointer into kReaders is kept for every later
  // call.
  static const CharacterReader* const stamina = FindConditionReader("Stamina Points");
  return stamina->read(character);
}
