// Active effects and their saved form.
#include "game/rules/active_effect.h"

#include <algorithm>

#include "game/rules/character.h"
#include "game/rules/character_map_support.h"
#include "game/rules/spell_record.h"
#include "game/shell/data/data_stream.h"
#include "game/shell/data/game_random.h"
#include "game/shell/record_lists.h"
#include "game/world/sprite.h"
#include "game/world/world_numbers.h"
#include "game/world/world_services.h"

namespace {

// The spell's picture shown on a target goes to this layer of the map.
constexpr int32_t kEffectPictureLayer = 5;
// An effect of this kind has no picture on its targets.
constexpr int16_t kEffectAlone = 2;

}  // namespace

ActiveEffect::ActiveEffect(SpellRecord* spell) : spell(spell), remaining(spell != nullptr ? spell->duration : 0) {}

ActiveEffect::~ActiveEffect() = default;

std::unique_ptr<ActiveEffect> ActiveEffect::Restore(SpellRecord* spell, int32_t remaining) {
  auto effect = std::make_unique<ActiveEffect>(spell);
  effect->remaining = remaining;
  effect->started = 1;
  effect->restored = 1;
  return effect;
}

void ActiveEffect::WriteToSave(DataStream& stream) const {
  stream.WritePString(spell != nullptr ? spell->GetName() : std::string(), true);
  stream.WriteInt16(static_cast<int16_t>(std::clamp<int32_t>(remaining, INT16_MIN, INT16_MAX)));
}

std::unique_ptr<ActiveEffect> ActiveEffect::ActiveEffectFromSave(DataStream& stream) {
  std::string name;
  stream.ReadPStringScrambled(name, false);
  // Past the end of the data the name reads empty and the count 0: the effect has no spell and ends at once.
  int16_t remaining = stream.ReadInt16();
  return Restore(FindSpellByName(name), remaining);
}

bool ActiveEffect::Apply(Character& target, int32_t* change) {
  *change = 0;
  if (spell == nullptr) return false;
  // The damage may kill a non-player character, and its death event, like the spell's own event, may leave the
  // map, which deletes the character with its effects, this one among them: nothing of either is touched then, and
  // the effect reports that it does not go on.
  SpellRecord* const cast = spell;
  const CharacterWatch targetWatch(target);
  if (started == 0) {
    started = 1;
    *change = target.TakeDamage(RandomRange(cast->damageMin, cast->damageMax), cast->damageKind, 0, 0, true);
    if (!targetWatch.Holds()) return false;
    cast->RunEvent(1);
  } else if (cast->repeatAnimation != 0) {
    // Without a map shown or a figure for the target there is nowhere to put the picture (both would be read
    // through null); the damage and the event still come.
    TileMap* map = GetCurrentTileMap();
    if (cast->showOnTarget && cast->effectKind != kEffectAlone && map != nullptr && target.sprite != nullptr) {
      map->AddAnimationSprite(cast->GetAnimation(), TruncateToInt32(target.sprite->PositionX()),
                              TruncateToInt32(target.sprite->PositionY()), kEffectPictureLayer);
    }
    *change = target.TakeDamage(RandomRange(cast->damageMin, cast->damageMax), cast->damageKind, 0, 0, false);
    if (!targetWatch.Holds()) return false;
    cast->RunEvent(1);
  }
  if (!targetWatch.Holds()) return false;
  --remaining;
  return remaining > 0;
}
