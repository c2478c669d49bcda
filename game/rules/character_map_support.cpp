// The helpers shared by the character's map operations.
#include "game/rules/character_map_support.h"

#include "game/rules/character.h"
#include "game/world/location.h"
#include "game/world/tile_map.h"

namespace {

// Index 0 is the entry for no facing; 1 to 8 run clockwise from up, with y growing downwards:
// facing 3 steps (1, 0) and facing 5 steps (0, 1).
constexpr int32_t kFacingX[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kFacingY[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t kStepsOfAnAction = 5;

}  // namespace

void FacingStep(int32_t facing, int32_t* dx, int32_t* dy) {
  // The range test comes before the table is indexed, so a facing such as 9 or -1 never reads past
  // the nine entries.
  const bool known = facing >= 1 && facing <= 8;
  *dx = known ? kFacingX[facing] : 0;
  *dy = known ? kFacingY[facing] : 0;
}

void SpendTurn(Character& character) {
  character.turnReady = std::max(0, character.turnReady - 1);
  // For example, a step budget of 3 ends at 0, not -2.
  character.stepBudget = std::max(0, character.stepBudget - kStepsOfAnAction);
}

MapWatch::MapWatch() : map_(GetCurrentTileMap()), player_(PeekCurrentCharacter()) {
  // With no current map, the generation stays 0, and Holds then only asks that no map be current
  // still.
  if (map_ != nullptr) generation_ = map_->Generation();
  if (const Location* location = GetCurrentLocation()) {
    hadLocation_ = true;
    locationName_ = location->GetName();
  }
}

bool MapWatch::Holds() const {
  if (PeekCurrentCharacter() != player_) return false;
  // The address alone cannot tell a new map from the old one when the new map comes at the same
  // address, so the generation is checked as well.
  if (GetCurrentTileMap() != map_ || (map_ != nullptr && !IsCurrentMap(generation_))) return false;
  const Location* location = GetCurrentLocation();
  // A location that appears or goes away counts as a change; the names are compared only when
  // there was a location before and there is one now.
  if ((location != nullptr) != hadLocation_) return false;
  return location == nullptr || location->GetName() == locationName_;
}

CharacterWatch::CharacterWatch(const Character& character) : player_(IsCurrentCharacter(&character)) {}
