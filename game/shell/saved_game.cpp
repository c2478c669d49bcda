// Saving and opening games around the saved-game file.
#include "game/shell/saved_game.h"

#include <new>

#include "game/shell/data/data_paths.h"
#include "platform/core/file_manager.h"

namespace {

// The full path of name in folder; one that the file manager cannot make (a name too long for it) is the folder's
// path and the name.
std::string FullPathOf(FolderRef folder, const char* name) {
  char full[kWindowsPathSize + 256];
  if (PlatformGetFullPath(folder, name, full, sizeof(full)) == kPlatformNoError) return full;
  if (PlatformGetFullPath(folder, "", full, sizeof(full)) != kPlatformNoError) return name;
  std::string path = full;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

// A file that could not be read or written, named with the cause, as the player needs both to find the file or to
// choose another: the sentence begins with `failed` ("The game could not be saved as").
std::string FileFailureText(const char* failed, FolderRef folder, const char* name, int32_t fileError, bool writing) {
  const std::string path = FullPathOf(folder, name);
  return std::string(failed) + " \"" + SystemPath(path) + "\": " + FileFailureCause(fileError, path, writing) +
         " (error " + std::to_string(fileError) + ").";
}

// Memory the running game takes for each thing a saved game holds once it is in place (an inventory item, a
// journal line, a variable, a place of the history), counted generously.
constexpr size_t kRoomPerSavedThing = 1024;

// Whether the memory left holds the game a saved game becomes. Putting a game in place replaces the running one
// step by step; running short half-way would leave neither. The room is asked for, and given back, first.
bool RoomForGame(const SavedGame& game) {
  const SavedCharacter& c = game.character;
  const size_t things = c.inventory.size() + c.journal.size() + c.textEntries.size() + c.effects.size() +
                        c.spells.size() + game.globals.size() + game.history.size() + game.masks.size() + 1;
  // Held through a volatile pointer, so that the compiler cannot leave out an allocation nothing else uses.
  void* volatile room = ::operator new(things * kRoomPerSavedThing, std::nothrow);
  if (room == nullptr) return false;
  ::operator delete(room);
  return true;
}

}  // namespace

SavedGameError SaveGameTo(SavedGameWorld& world, FolderRef folder, const char* name) {
  // A game without a character has none to write: its fields would be read through nothing (a crash). Nothing is
  // written and nothing runs.
  if (!world.HasCurrentCharacter()) return SavedGameError::kNone;
  SavedGame game;
  world.Capture(&game);
  int32_t fileError = 0;
  SavedGameError error = WriteSavedGameFile(folder, name, game, world.ScenarioIdentity(), &fileError);
  world.ResetInput();
  if (error != SavedGameError::kNone) {
    std::string text = SavedGameErrorText(error);
    if (fileError != 0) text = FileFailureText("The game could not be saved as", folder, name, fileError, true);
    world.ShowAlert(text, world.ScenarioName());
  } else {
    // Only a save that succeeded runs the scenario's event: it may tell the player that the game is saved, and after
    // a failure that would pass the failure off as a success.
    world.CallEvent("SaveGameExit");
  }
  world.ResetInput();
  return error;
}

SavedGameError OpenSavedGameFrom(SavedGameWorld& world, FolderRef folder, const char* name) {
  SavedGame game;
  int32_t fileError = 0;
  SavedGameError error = ReadSavedGameFile(folder, name, world.ScenarioIdentity(), &game, &fileError);
  if (error == SavedGameError::kNone && !RoomForGame(game)) error = SavedGameError::kNoMemory;
  // A file that cannot be read, is damaged, or belongs to another scenario or format is told: passed over without a
  // word, the open would look done while nothing was opened.
  if (error != SavedGameError::kNone) {
    std::string text = SavedGameErrorText(error);
    if (fileError != 0) {
      text = FileFailureText("The saved game could not be opened from", folder, name, fileError, false);
    }
    world.ShowAlert(text, world.ScenarioName());
    world.ResetInput();
    return error;
  }
  std::vector<std::string> missing = MissingPlugins(game, world.LoadedPlugins());
  if (!missing.empty() && !world.AskYesNo(MissingPluginsQuestion(missing), world.ScenarioName())) {
    world.ResetInput();
    return SavedGameError::kDeclined;
  }
  // The older format names no sprite check. An empty name stands for the scenario's default sprite and counts as
  // found: looked up as a picture it names the folder, which is no picture, and a scenario whose default sprite has
  // no name could then open none of its own saved games (lost data).
  const std::string& sprite = game.character.spriteName;
  const bool spriteFound = game.format == 11 || sprite.empty() || world.PictureExists(sprite);
  // The game goes back to the last place of its history once it is in place, and a way back that fails ends it.
  // That place is checked here, in every format, while the running game can still be kept: a save whose history
  // is empty, names no location of the scenario or a map whose file cannot be read would otherwise replace the
  // running game and then end it, or leave it half replaced in the old place.
  const bool placeFound = !game.history.empty() && world.PlaceOpens(game.history.back().location);
  if (!spriteFound || !placeFound) {
    world.ShowAlert(SavedGameErrorText(SavedGameError::kNotLoadable), world.ScenarioName());
    world.ResetInput();
    return SavedGameError::kNotLoadable;
  }
  return ApplySavedGame(world, game);
}

SavedGameError ApplySavedGame(SavedGameWorld& world, const SavedGame& game) {
  const bool oldFormat = game.format == 11;
  // The screen is held as it was from here to FinishOpen. The older format's "OpenGameExit" runs before the way
  // back, so what it shows stands over the replaced place; in the others it runs once the saved place is entered,
  // and an entry hides every layer, the held picture too, and builds its own: what it shows stands over that place.
  world.Apply(game);
  if (oldFormat) world.CallEvent("OpenGameExit");
  const bool back = world.TravelBack();
  if (back) {
    if (!oldFormat) world.CallEvent("OpenGameExit");
    world.PlacePlayer();
  } else {
    if (!oldFormat) world.ShowAlert(SavedGameErrorText(SavedGameError::kNotLoadable), world.ScenarioName());
    world.EndAfterFailedTravel();
  }
  world.FinishOpen();
  world.ResetInput();
  return back ? SavedGameError::kNone : SavedGameError::kNotLoadable;
}
