// The window system's focus changes of a grab, picked from SDL's window system events. Only this file sees the window
// system's own headers (through SDL's), which it reads only where SDL was built with X11 support: on any other window
// system, and on SDL's drivers without one, no event is a grab's.
#include "grab_focus.h"

#include <SDL_syswm.h>

namespace host {

namespace {

// Of the window system's own events only a grab's focus changes enter SDL's queue: the others, one for every event
// of the display, are dropped as they come rather than queued and taken only to be thrown away.
int KeepOnlyGrabs(void*, SDL_Event* event) {
  return event->type != SDL_SYSWMEVENT || GrabFocusChangeOf(*event) != GrabFocusChange::kNone;
}

}  // namespace

void HearWindowSystemEvents() {
  SDL_SetEventFilter(&KeepOnlyGrabs, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

#if defined(SDL_VIDEO_DRIVER_X11)

GrabFocusChange GrabFocusChangeOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return GrabFocusChange::kNone;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11) return GrabFocusChange::kNone;
  const XEvent& x = message.msg.x11.event;
  if (x.type != FocusIn && x.type != FocusOut) return GrabFocusChange::kNone;
  const int mode = x.xfocus.mode;
  if (mode != NotifyGrab && mode != NotifyUngrab && mode != NotifyWhileGrabbed) return GrabFocusChange::kNone;
  return x.type == FocusOut ? GrabFocusChange::kTaken : GrabFocusChange::kGivenBack;
}

bool PushGrabFocusChange(SDL_Window* window, GrabFocusChange change) {
  if (change == GrabFocusChange::kNone) return false;
  SDL_SysWMmsg message{};
  SDL_VERSION(&message.version);
  message.subsystem = SDL_SYSWM_X11;
  XFocusChangeEvent& focus = message.msg.x11.event.xfocus;
  focus.type = change == GrabFocusChange::kTaken ? FocusOut : FocusIn;
  focus.send_event = False;
  focus.mode = change == GrabFocusChange::kTaken ? NotifyGrab : NotifyUngrab;
  focus.detail = NotifyNonlinear;  // the game keeps the focus; the grab is another program's
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    focus.display = info.info.x11.display;
    focus.window = info.info.x11.window;
  }
  SDL_Event event{};
  event.type = SDL_SYSWMEVENT;
  event.syswm.msg = &message;
  return SDL_PushEvent(&event) == 1;  // SDL copies the message into its queue
}

#else

GrabFocusChange GrabFocusChangeOf(const SDL_Event&) { return GrabFocusChange::kNone; }

bool PushGrabFocusChange(SDL_Window*, GrabFocusChange) { return false; }

#endif

}  // namespace host
