// The keyboard taken by a grab. A window manager that grabs the keyboard (to move a window dragged with Alt held, say)
// leaves the focus where it is: the window hears the grab and its end as focus changes of their own kind, which SDL
// keeps to itself. They come as the window system's own events, read here. Internal to the host layer.
#pragma once

#include <SDL.h>

namespace host {

enum class GrabFocusChange {
  kNone,      // not a grab's focus change
  kTaken,     // the keyboard went to a grab (or moved away during one)
  kGivenBack  // the grab ended (or the keyboard came during one)
};

// Asks SDL for the window system's own events, once its video has started: those of a grab's focus changes only.
void HearWindowSystemEvents();

// What the event is: a window system event telling of a grab's focus change (under X, a FocusOut or FocusIn of mode
// NotifyGrab, NotifyUngrab or NotifyWhileGrabbed), or none. SDL keeps such an event's message only until its queue is
// next looked at: it is read here as it is taken.
GrabFocusChange GrabFocusChangeOf(const SDL_Event& event);

// Queues the window system event of a grab's focus change for the SDL window, as the display delivers it. False where
// the video library has no X11 window system to deliver one.
bool PushGrabFocusChange(SDL_Window* window, GrabFocusChange change);

}  // namespace host
