// The test seam's window half: headless mode, injected input (pushed as SDL events, so it takes the same road as
// the user's), and what windows show.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "gdi_internal.h"
#include "grab_focus.h"
#include "host/testing.h"
#include "key_map.h"
#include "menu_strip.h"
#include "sdl_video.h"
#include "user_state.h"
#include "window_surface.h"

namespace host {
namespace {

// Returns 0 when the handle has no record, the record has no surface, or the surface has no SDL
// window. Callers read 0 as "no SDL window to aim at".
Uint32 SdlIdOf(const Window* window) {
  if (window == nullptr || window->surface == nullptr || window->surface->window == nullptr) return 0;
  return SDL_GetWindowID(window->surface->window);
}

// The SDL window point of a client point. The desktop's pointer goes there too: headless, the model of it.
bool OutputPoint(HWND handle, int x, int y, Uint32* id, int* outX, int* outY) {
  // Fails for an unknown handle or before video is ready. On success it fills `id` and the output
  // point.
  Window* window = FindWindow(handle);
  if (window == nullptr || !VideoReady()) return false;
  *id = SdlIdOf(window);
  if (*id == 0) return false;
  // Client rows lie under the menu strip in the window image, so the strip's height is added
  // first. For example, with a 20-row strip, client point (5, 10) becomes image point (5, 30)
  // before ImageToOutput maps it to SDL window points.
  int strip = HasMenuStrip(*window) ? MenuStripHeight() : 0;
  ImageToOutput(*window, x, y + strip, outX, outY);
  // With no display, the desktop pointer is modelled at the SDL window's position plus the mapped
  // point.
  if (!HasDisplay()) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(window->surface->window, &left, &top);
    ModelDesktopPointer(left + *outX, top + *outY);
  }
  return true;
}

// Menu rectangles count the strip's rows, and OutputPoint adds them back. So the centre is moved
// up by the strip height. For example, rect {0,0,40,20} with a 20-row strip gives (20, -10), which
// maps back to image row 10. It always returns true so it can close an && chain.
bool CentreOf(const Window& window, const RECT& rect, POINT* point) {
  int strip = HasMenuStrip(window) ? MenuStripHeight() : 0;
  *point = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 - strip};
  return true;
}

}  // namespace
}  // namespace host

void HostTestSetHeadless(bool headless) { host::SetHeadless(headless); }

// Keys go to the active window. Its SDL id is 0 when it has none.
void HostTestKey(int virtualKey, bool down) {
  if (!host::VideoReady()) return;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = host::SdlIdOf(host::FindWindow(host::State().active));
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = host::ScancodeFromVirtualKey(virtualKey);
  // Letters become lowercase keycodes, so 'Q' gives 'q'. Digits keep their own code. Any other key
  // takes the keycode SDL's layout gives its scancode.
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    event.key.keysym.sym = virtualKey - 'A' + 'a';
  } else if (virtualKey >= '0' && virtualKey <= '9') {
    event.key.keysym.sym = virtualKey;
  } else {
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  }
  SDL_PushEvent(&event);
}

void HostTestText(const char* utf8) {
  if (utf8 == nullptr || !host::VideoReady()) return;
  // SDL carries text in pieces of up to 31 bytes; pieces end on character boundaries.
  size_t length = std::strlen(utf8);
  // Each piece holds at most one byte less than SDL's text buffer, so the zeroed event keeps a
  // terminator.
  for (size_t start = 0; start < length;) {
    size_t end = std::min(length, start + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (end < length && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = host::SdlIdOf(host::FindWindow(host::State().active));
    std::memcpy(event.text.text, utf8 + start, end - start);
    SDL_PushEvent(&event);
    start = end;
  }
}

void HostTestMouseMove(HWND window, int x, int y) {
  SDL_Event event{};
  Uint32 id = 0;
  // The event starts zeroed, and OutputPoint writes the coordinates straight into its motion
  // fields.
  if (!host::OutputPoint(window, x, y, &id, &event.motion.x, &event.motion.y)) return;
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = id;
  SDL_PushEvent(&event);
}

void HostTestMouseButton(HWND window, int button, bool down, int x, int y, int clicks) {
  SDL_Event event{};
  Uint32 id = 0;
  if (!host::OutputPoint(window, x, y, &id, &event.button.x, &event.button.y)) return;
  // `button` is an index: 0 is left, 1 right, 2 middle. Any other value pushes nothing. The check
  // comes after OutputPoint, so even then the headless pointer model has been moved.
  static const Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  if (button < 0 || button > 2) return;
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = id;
  event.button.button = kButtons[button];
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Click counts above 255 wrap in the cast to Uint8.
  event.button.clicks = static_cast<Uint8>(clicks);
  SDL_PushEvent(&event);
}

// Does nothing for a handle that has no SDL window.
static void PushWindowEvent(HWND window, Uint8 kind) {
  Uint32 id = host::SdlIdOf(host::FindWindow(window));
  if (id == 0) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = id;
  event.window.event = kind;
  SDL_PushEvent(&event);
}

void HostTestActivate(HWND window, bool active) {
  PushWindowEvent(window, active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// Returns false without an SDL window; otherwise it passes on what PushGrabFocusChange reports.
bool HostTestKeyboardGrab(HWND window, bool grabbed) {
  host::Window* record = host::FindWindow(window);
  if (record == nullptr || record->surface == nullptr || record->surface->window == nullptr) return false;
  return host::PushGrabFocusChange(record->surface->window,
                                   grabbed ? host::GrabFocusChange::kTaken : host::GrabFocusChange::kGivenBack);
}

void HostTestCloseWindow(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); }

void HostTestMouseLeave(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_LEAVE); }

void HostTestResetWindowSystem() {
  host::PumpSdlEvents();  // events already pushed are taken, then dropped with the rest
  host::UserState& state = host::State();
  {
    // Only the posted queue and quit fields are cleared under postLock. The rest of the state is
    // reset without it.
    std::lock_guard<std::mutex> hold(state.postLock);
    state.posted.clear();
    state.quitPosted = false;
    state.quitCode = 0;
  }
  state.input.clear();
  state.pendingTranslation = host::PendingTranslation{};
  // Timers not tied to a window are dropped. Window timers stay with their windows.
  std::erase_if(state.timers, [](const host::Timer& timer) { return timer.window == nullptr; });
  std::fill(std::begin(state.keys), std::end(state.keys), BYTE{0});
  std::fill(std::begin(state.asyncKeys), std::end(state.asyncKeys), BYTE{0});
  state.menuKeyGestureCancelled = false;
  state.cursorShowCount = 0;
  host::ForgetDesktopPointer();
  // By the Win32 convention, a null mode returns to the default display mode, leaving any emulated
  // mode.
  ChangeDisplaySettingsA(nullptr, 0);
}

// Gives only the client area: strip rows are dropped and clientTop becomes 0. For example, a
// 100×120 image with clientTop 20 yields 100×100, copied from pixel 2000 on. A width of 0 means
// nothing has been presented yet.
bool HostTestLastFrame(HWND handle, HostFrame* frame) {
  host::Window* window = host::FindWindow(handle);
  if (window == nullptr || frame == nullptr || window->presented.width <= 0) return false;
  const host::PresentedImage& image = window->presented;
  frame->width = image.width;
  frame->height = image.height - image.clientTop;
  frame->clientTop = 0;
  frame->pixels.assign(image.pixels.begin() + static_cast<std::ptrdiff_t>(image.clientTop) * image.width,
                       image.pixels.end());
  return true;
}

// The count grows with each full or partial present. An unknown handle gives 0.
uint64_t HostTestPresentCount(HWND handle) {
  const host::Window* window = host::FindWindow(handle);
  return window == nullptr ? 0 : window->presented.count;
}

// Unlike HostTestLastFrame, this keeps the strip rows and reports clientTop as it is.
bool HostTestWindowImage(HWND handle, HostFrame* frame) {
  host::Window* window = host::FindWindow(handle);
  if (window == nullptr || frame == nullptr || window->presented.width <= 0) return false;
  frame->width = window->presented.width;
  frame->height = window->presented.height;
  frame->clientTop = window->presented.clientTop;
  frame->pixels = window->presented.pixels;
  return true;
}

// False when the strip has no such entry. The point is in client coordinates, ready for
// HostTestMouseButton.
bool HostTestMenuEntryPoint(HWND handle, int entry, POINT* point) {
  host::Window* window = host::FindWindow(handle);
  RECT rect;
  return window != nullptr && point != nullptr && host::MenuStripEntryRect(*window, entry, &rect) &&
         host::CentreOf(*window, rect, point);
}

bool HostTestMenuItemPoint(HWND handle, int item, POINT* point) {
  host::Window* window = host::FindWindow(handle);
  RECT rect;
  return window != nullptr && point != nullptr && host::MenuStripDropDownItemRect(*window, item, &rect) &&
         host::CentreOf(*window, rect, point);
}

bool HostTestIsFullscreen(HWND handle) {
  host::Window* window = host::FindWindow(handle);
  return window != nullptr && window->surface != nullptr && window->surface->fullscreen;
}

// False without a renderer or a presented picture. Position and resizability are then read from
// the SDL window.
bool HostTestWindowOutput(HWND handle, HostWindowOutput* output) {
  host::Window* window = host::FindWindow(handle);
  if (window == nullptr || output == nullptr ||
      !host::PicturePlacement(*window, &output->width, &output->height, &output->strip, &output->picture)) {
    return false;
  }
  SDL_GetWindowPosition(window->surface->window, &output->x, &output->y);
  output->resizable = (SDL_GetWindowFlags(window->surface->window) & SDL_WINDOW_RESIZABLE) != 0;
  return true;
}

// Asks SDL for the new size, as a user resize would. Windows not shown through SDL are left alone.
void HostTestResizeOnScreen(HWND handle, int width, int height) {
  host::Window* window = host::FindWindow(handle);
  if (window != nullptr && window->surface != nullptr && window->surface->window != nullptr) {
    SDL_SetWindowSize(window->surface->window, width, height);
  }
}

bool HostTestCursorShown() { return host::IsCursorShown(); }

HostLiveObjects HostTestLiveObjects() {
  HostLiveObjects live;
  {
    // The window count is read under WindowLock. The GDI count is taken after the lock is
    // released.
    std::lock_guard<std::recursive_mutex> hold(host::WindowLock());
    live.windows = static_cast<int>(host::AllWindows().size());
  }
  live.gdiObjects = host::gdi::CountLiveObjects();
  return live;
}
