// The movie player over the media library.
#include "game/shell/media/movie_player.h"

#include <cstring>

namespace {

// Holds the state every player shares: current is the player that Draw and Idle act on, and
// mainWindow, set through SetMainWindow, decides whether Open and Close make and remove a port
// association.
struct MovieState {
  MoviePlayer* current = nullptr;
  HWND mainWindow = nullptr;
};

// A function-local static, so the state exists from its first use and every caller sees the same
// one.
MovieState& State() {
  static MovieState state;
  return state;
}

// MCDoAction takes its argument through a pointer, so integer arguments such as 0, flags or a rate
// travel cast into that pointer slot.
void* Parameter(intptr_t value) { return reinterpret_cast<void*>(value); }

}  // namespace

// Clears current before the library starts, so no player from an earlier run is drawn or idled.
void MoviePlayer::Initialize() {
  State().current = nullptr;
  InitializeQTML(0);
}

void MoviePlayer::Terminate() { TerminateQTML(); }

void MoviePlayer::SetMainWindow(HWND window) { State().mainWindow = window; }

Movie OpenMediaFile(std::string_view path) {
  // The library takes the path as a counted string of at most 255 bytes. A longer path opens nothing: copied
  // whole it would run past the string, and with its count cut to one byte it would name another file.
  if (path.size() > 255) return nullptr;
  // One count byte followed by up to 255 path bytes, which the size check above guarantees will
  // fit.
  uint8_t counted[256];
  counted[0] = static_cast<uint8_t>(path.size());
  std::memcpy(counted + 1, path.data(), path.size());
  FSSpec fileSpec;
  if (FSMakeFSSpec(0, 0, counted, &fileSpec) != noErr) return nullptr;
  int16_t file = 0;
  if (OpenMovieFile(&fileSpec, &file, fsRdPerm) != noErr) return nullptr;
  Movie movie = nullptr;
  const OSErr error = NewMovieFromFile(&movie, file, nullptr, nullptr, newMovieActive, nullptr);
  // The file is closed on both outcomes, and a movie is returned only when NewMovieFromFile
  // reports noErr.
  if (file != 0) CloseMovieFile(file);
  return error == noErr ? movie : nullptr;
}

std::unique_ptr<MoviePlayer> MoviePlayer::Open(std::string_view path) {
  Movie movie = OpenMediaFile(path);
  if (movie == nullptr) return nullptr;

  MediaRect box;
  GetMovieBox(movie, &box);
  // Moves the box to the origin while keeping its size; bottom and right are computed before top
  // and left are zeroed. For example, top 10, left 20, bottom 250, right 340 becomes 0, 0, 240,
  // 320.
  box.bottom = static_cast<int16_t>(box.bottom - box.top);
  box.right = static_cast<int16_t>(box.right - box.left);
  box.top = 0;
  box.left = 0;
  MovieController controller = NewMovieController(movie, &box, mcTopLeftMovie);
  if (controller == nullptr) {
    DisposeMovie(movie);
    return nullptr;
  }
  MCEnableEditing(controller, 0);
  MCDoAction(controller, mcActionSetUseBadge, Parameter(0));
  MCDoAction(controller, mcActionSetLooping, Parameter(0));
  MCDoAction(controller, mcActionSetLoopIsPalindrome, Parameter(0));
  int32_t flags = 0;
  // The flags are read first so that the window-palette flag is added to them rather than
  // replacing them.
  MCDoAction(controller, mcActionGetFlags, &flags);
  MCDoAction(controller, mcActionSetFlags, Parameter(flags | mcFlagsUseWindowPalette));
  MCDoAction(controller, mcActionSetKeysEnabled, Parameter(0));
  MCDoAction(controller, mcActionSetDragEnabled, Parameter(0));
  MCSetVisible(controller, 0);
  // With no known window this step is skipped, and Draw makes the association on the first paint.
  if (State().mainWindow != nullptr) CreatePortAssociation(State().mainWindow, nullptr, 0);

  std::unique_ptr<MoviePlayer> player(new MoviePlayer);
  player->movie_ = movie;
  player->controller_ = controller;
  player->path_ = std::string(path);
  // The box is read again after the controller is made, and the player's position and size are
  // taken from that second reading.
  GetMovieBox(movie, &box);
  player->left_ = box.left;
  player->top_ = box.top;
  player->width_ = box.right - box.left;
  player->height_ = box.bottom - box.top;
  return player;
}

MoviePlayer::~MoviePlayer() { Close(); }

// Returns early once movie_ is null, so a second Close and the destructor's call do nothing.
// Playback is suspended before the association is removed, and the controller is disposed before
// the movie it was made for.
void MoviePlayer::Close() {
  if (movie_ == nullptr) return;
  if (playing_) {
    MCDoAction(controller_, mcActionSuspend, nullptr);
    playing_ = false;
  }
  if (State().mainWindow != nullptr) {
    if (GrafPtr port = GetNativeWindowPort(State().mainWindow)) DestroyPortAssociation(port);
  }
  MCSetControllerAttached(controller_, 0);
  DisposeMovieController(controller_);
  DisposeMovie(movie_);
  controller_ = nullptr;
  movie_ = nullptr;
  if (State().current == this) State().current = nullptr;
}

void MoviePlayer::SetCurrent(MoviePlayer* movie) { State().current = movie; }

MoviePlayer* MoviePlayer::Current() { return State().current; }

// Acts on the current player, not on this one. A start that is pending begins here, at the movie's
// preferred rate, so playback starts on a paint.
void MoviePlayer::Draw(HWND mainWindow) {
  MoviePlayer* movie = State().current;
  if (movie == nullptr || movie->movie_ == nullptr) return;
  // A movie opened before the main window was known gets the window's association on its first paint: without
  // one it would have no port to draw into, and would never be seen.
  GrafPtr port = GetNativeWindowPort(mainWindow);
  if (port == nullptr && mainWindow != nullptr) port = CreatePortAssociation(mainWindow, nullptr, 0);
  SetMovieGWorld(movie->movie_, port, nullptr);
  if (movie->startPending_ && !movie->playing_) {
    MCDoAction(movie->controller_, mcActionSetVolume, Parameter(256));
    MCDoAction(movie->controller_, mcActionPlay, Parameter(GetMoviePreferredRate(movie->movie_)));
    movie->playing_ = true;
    movie->startPending_ = false;
  }
  UpdateMovie(movie->movie_);
}

void MoviePlayer::Idle() {
  MoviePlayer* movie = State().current;
  // Gives the library at most 50 milliseconds of work, and only while the current player is
  // playing.
  if (movie != nullptr && movie->playing_) MoviesTask(movie->movie_, 50);
}

void MoviePlayer::Start() {
  // Playback does not begin here; it only marks a start that the next Draw carries out.
  if (!playing_) startPending_ = true;
}

// Besides stopping, this marks a pending start whenever a movie is open, so the next Draw resumes
// playback.
void MoviePlayer::Suspend() {
  if (playing_) {
    MCDoAction(controller_, mcActionSuspend, nullptr);
    playing_ = false;
  }
  if (movie_ != nullptr) startPending_ = true;
}

// Reports false once the player is closed.
bool MoviePlayer::IsFinished() const { return movie_ != nullptr && IsMovieDone(movie_) != 0; }

void MoviePlayer::SetLooping(bool looping) {
  if (controller_ != nullptr) MCDoAction(controller_, mcActionSetLooping, Parameter(looping ? 1 : 0));
}

void MoviePlayer::ApplyBox() {
  if (movie_ == nullptr) return;
  // MediaRect takes top, left, bottom, right, and each value is cut to 16 bits.
  const MediaRect box{static_cast<int16_t>(top_), static_cast<int16_t>(left_), static_cast<int16_t>(top_ + height_),
                      static_cast<int16_t>(left_ + width_)};
  SetMovieBox(movie_, &box);
}

void MoviePlayer::MoveTo(int x, int y) {
  left_ = x;
  top_ = y;
  ApplyBox();
}

void MoviePlayer::Scale(int factor) {
  // Keeps the top-left corner and multiplies the size, so repeated calls compound. A 320 by 240
  // movie scaled by 2 becomes 640 by 480, and scaling it by 2 again gives 1280 by 960.
  width_ *= factor;
  height_ *= factor;
  ApplyBox();
}
