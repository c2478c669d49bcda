// Starting and stopping SDL video for the window calls.
#include "sdl_video.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "console_events.h"
#include "font_faces.h"
#include "gdi_internal.h"
#include "grab_focus.h"
#include "user_state.h"
#include "window_surface.h"

namespace host {
namespace {

bool started = false;
bool headless = false;
bool display = false;
int scale = 1;

// The test seam's desktop pointer, headless.
bool pointerModelled = false;
int modelledX = 0, modelledY = 0;

// The game's picture, which a scale must leave room for on the desktop.
constexpr int kLeastScaledWidth = 640;
constexpr int kLeastScaledHeight = 480;

// Whether the desktop's work area holds a window of the game's picture and a menu strip, scaled by the factor, in
// a window manager's frame, which is not scaled (taken as large as the program's own window frame).
bool GameWindowFits(const SDL_Rect& area, int factor) {
  const int frameWidth = 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int frameHeight = 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
  return kLeastScaledWidth * factor + frameWidth <= area.w &&
         (kLeastScaledHeight + GetSystemMetrics(SM_CYMENUSIZE)) * factor + frameHeight <= area.h;
}

// The display's resource text (the desktop's settings for X programs), read through the display library that the
// video library has loaded already; empty when there is none.
std::string DisplayResources() {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return "";
  using OpenDisplay = void* (*)(const char*);
  using ResourceString = char* (*)(void*);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
  auto resources = reinterpret_cast<ResourceString>(dlsym(library, "XResourceManagerString"));
  auto close = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
  std::string text;
  if (open != nullptr && resources != nullptr && close != nullptr) {
    if (void* connection = open(nullptr)) {
      if (const char* found = resources(connection)) text = found;
      close(connection);
    }
  }
  dlclose(library);
  return text;
}

// The whole factor that $GDK_SCALE gives (1 to 16), or 0 when it gives none.
int VariableScale(const char* gdkScale) {
  if (gdkScale == nullptr || gdkScale[0] == '\0') return 0;
  char* end = nullptr;
  long factor = std::strtol(gdkScale, &end, 10);
  return *end == '\0' && factor >= 1 && factor <= 16 ? static_cast<int>(factor) : 0;
}

// The desktop's scale for the display SDL shows windows on. A compositor that SDL draws for directly scales
// windows itself; X programs are scaled by themselves. The display's resources, which take a connection of their
// own, are read only when $GDK_SCALE gives no factor. A scale at which the game's window would not fit the
// desktop's work area gives way to the largest that fits.
int ScaleOfDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return 1;
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(0, &area) != 0) return 1;
  int factor = VariableScale(std::getenv("GDK_SCALE"));
  if (factor == 0) factor = DesktopScaleFrom(nullptr, DisplayResources().c_str());
  while (factor > 1 && !GameWindowFits(area, factor)) --factor;
  return factor;
}

// The display the program's windows are on, as the message on losing it names it.
char connectedDisplay[256] = "";

// The connection to the display lost under a running program (its server ended, the network gone). Xlib's own
// handler would end the process through exit(), whose exit handlers and static destructors would take the
// program's objects apart in the middle of whatever it was drawing, on storage already freed. Nothing can be
// shown any more: the program says what happened and ends at once, with the processes it started.
int DisplayLost(void*) {
  char text[384];
  const int length = std::snprintf(text, sizeof text,
                                   "Kestrival lost its connection to the display \"%s\" and ends.\n", connectedDisplay);
  if (length > 0 && write(STDERR_FILENO, text, std::min(static_cast<size_t>(length), sizeof text - 1)) < 0) _exit(1);
  EndChooserProcesses();
  _exit(1);
}

// Puts DisplayLost in place of Xlib's handler of a lost connection, through the display library the video library
// has loaded.
void WatchTheDisplayConnection() {
  const char* name = std::getenv("DISPLAY");
  std::snprintf(connectedDisplay, sizeof connectedDisplay, "%s", name != nullptr ? name : "");
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (library == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "XSetIOErrorHandler"))) set(DisplayLost);
  dlclose(library);
}

// Tries after a first failed connection to the display, and the pause before each (a second in all).
constexpr int kDisplayAttempts = 4;
constexpr int kDisplayRetryMilliseconds = 250;

// Starts SDL video. Where no driver reaches a display, SDL falls back by itself on one without (offscreen): that
// one counts as started only in headless mode or when the caller named it in SDL_VIDEODRIVER.
bool StartVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (headless || driver == nullptr || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0)) {
    return true;
  }
  std::string asked = std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER") : "";
  for (char& c : asked) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (asked.find(driver) != std::string::npos) return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetError("no video driver reaches a display");
  return false;
}

// No display could be opened and none was asked to be done without: the program says which display it tried and
// ends with a failure status. Headless running is for a caller that asks for it (SDL_VIDEODRIVER=dummy, or the
// test seam).
[[noreturn]] void EndWithoutADisplay() {
  const char* name = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string which = name != nullptr && name[0] != '\0' ? "the display \"" + std::string(name) + "\""
                                                          : "a display (DISPLAY is not set)";
  if (driver != nullptr && driver[0] != '\0') which += " with the video driver \"" + std::string(driver) + "\"";
  std::fprintf(stderr,
               "Kestrival cannot open %s: %s. Start it where a display is reachable, or set SDL_VIDEODRIVER=dummy "
               "to run it without windows.\n",
               which.c_str(), SDL_GetError());
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace

int DesktopScaleFrom(const char* gdkScale, const char* resources) {
  if (const int factor = VariableScale(gdkScale); factor != 0) return factor;
  // Lines of "name:\tvalue"; the fonts' resolution may be written with a fraction.
  std::string text = resources != nullptr ? resources : "";
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::string name = "Xft.dpi:";
    if (line.compare(0, name.size(), name) != 0) continue;
    double dpi = std::strtod(line.c_str() + name.size(), nullptr);
    if (dpi >= 96 && dpi < 96 * 17) return static_cast<int>(dpi / 96);
    return 1;
  }
  return 1;
}

std::string ChooserFontScale(const char* gdkScale, const char* gdkDpiScale) {
  const int factor = VariableScale(gdkScale);
  if (factor < 2 || (gdkDpiScale != nullptr && gdkDpiScale[0] != '\0')) return "";
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", 1.0 / factor);
  return text;
}

bool VideoReady() {
  if (started) return true;
  // Windows draw text: the font database is read meanwhile.
  gdi::BeginLoadingFonts();
  // The host owns signals, the screen saver setting and the behaviour on focus loss; SDL must leave them alone.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (!StartVideo()) {
    if (headless) return false;
    // A display server that is starting, or busy, may refuse a connection now and then: a few more tries, a
    // moment apart, before the program gives up. Running on without windows would leave a game nobody sees.
    bool opened = false;
    for (int attempt = 0; attempt < kDisplayAttempts && !opened; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayRetryMilliseconds));
      opened = StartVideo();
    }
    if (!opened) EndWithoutADisplay();
  }
  started = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  display = !headless && driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
            std::strcmp(driver, "offscreen") != 0;
  if (display && std::strcmp(driver, "x11") == 0) WatchTheDisplayConnection();
  HearWindowSystemEvents();
  scale = display ? ScaleOfDisplay() : 1;
  int width = 0, height = 0;
  DesktopSize(&width, &height);
  HostSetScreenSize(width, height);
  // The lock keys start as the keyboard has them.
  SDL_Keymod locks = SDL_GetModState();
  UserState& state = State();
  const std::pair<SDL_Keymod, int> kLocks[] = {{KMOD_CAPS, VK_CAPITAL}, {KMOD_NUM, VK_NUMLOCK}, {KMOD_SCROLL, VK_SCROLL}};
  for (const auto& [mod, key] : kLocks) {
    if (locks & mod) {
      state.keys[key] |= 0x01;
      state.asyncKeys[key] |= 0x01;
    }
  }
  if (State().screenSaverActive) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
  return true;
}

bool VideoStarted() { return started; }

bool HasDisplay() { return started && display; }

void SetHeadless(bool on) {
  if (on == headless && !(started && on && display)) return;
  headless = on;
  ForgetDesktopPointer();
  if (started) {
    // Windows keep their frame buffers; their SDL windows are made again on the new driver.
    std::lock_guard<std::recursive_mutex> hold(WindowLock());
    for (Window* window : AllWindows()) DestroyWindowSurface(*window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
    display = false;
    scale = 1;
  }
  if (on) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  std::lock_guard<std::recursive_mutex> hold(WindowLock());
  for (Window* window : AllWindows()) SyncWindowSurface(*window);
}

bool IsHeadless() { return headless; }

int DesktopScale() { return scale; }

void FollowDesktopPointer() {
  if (State().emulatedMode) return;
  int x = modelledX, y = modelledY;
  if (HasDisplay()) {
    SDL_GetGlobalMouseState(&x, &y);
  } else if (!pointerModelled) {
    return;
  }
  SetCursorPosition(DesktopToScreen(x, y));
}

void ModelDesktopPointer(int x, int y) {
  pointerModelled = true;
  modelledX = x;
  modelledY = y;
}

void ForgetDesktopPointer() { pointerModelled = false; }

void DesktopSize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (VideoReady() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w / scale;
    *height = mode.h / scale;
  } else {
    *width = 1024;
    *height = 768;
  }
}

}  // namespace host
