// Scripted input for modal dialogs, and the harness with the game's window.
#include "tests/support/dialog_input.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "game/dialogs/dialog.h"
#include "game/dialogs/message_dialog.h"
#include "game/dialogs/modal_dialog_driver.h"
#include "game/dialogs/player_choice_dialogs.h"
#include "game/dialogs/progress_dialog.h"
#include "game/dialogs/screen_layouts.h"
#include "game/shell/main_loop.h"
#include "game/shell/main_window.h"
#include "game/shell/startup_options.h"
#include "host/testing.h"

namespace test_support {

namespace input {

InputStep KeyDown(int32_t virtualKey) {
  InputStep step;
  step.kind = InputStep::Kind::kKey;
  step.virtualKey = virtualKey;
  step.down = true;
  return step;
}

InputStep KeyUp(int32_t virtualKey) {
  // KeyUp starts from KeyDown so the kind and the key match, and only the down flag flips.
  InputStep step = KeyDown(virtualKey);
  step.down = false;
  return step;
}

InputStep Type(const std::string& text) {
  InputStep step;
  step.kind = InputStep::Kind::kText;
  step.text = text;
  return step;
}

// When fed, ClickAt sends button 0 down and then up at the same point within one pump, so the
// press and the let go land in the same frame.
InputStep Click(int32_t x, int32_t y, int32_t clicks) {
  InputStep step;
  step.kind = InputStep::Kind::kClick;
  step.x = x;
  step.y = y;
  step.clicks = clicks;
  return step;
}

// Only the element index is kept: its position is looked up by ElementCentre when the step is fed,
// so it follows whichever dialog is on top at that frame, not when the script was written.
InputStep ClickOn(int32_t element, int32_t clicks) {
  InputStep step;
  step.kind = InputStep::Kind::kClickElement;
  step.element = element;
  step.clicks = clicks;
  return step;
}

InputStep Press(int32_t x, int32_t y) {
  InputStep step;
  step.kind = InputStep::Kind::kButton;
  step.x = x;
  step.y = y;
  step.down = true;
  return step;
}

InputStep Release(int32_t x, int32_t y) {
  InputStep step = Press(x, y);
  step.down = false;
  return step;
}

InputStep MoveTo(int32_t x, int32_t y) {
  InputStep step;
  step.kind = InputStep::Kind::kMove;
  step.x = x;
  step.y = y;
  return step;
}

// Pump increments its count before comparing, so Wait(0) and Wait(1) both take one frame and
// Wait(3) takes three.
InputStep Wait(int32_t frames) {
  InputStep step;
  step.kind = InputStep::Kind::kWait;
  step.frames = frames;
  return step;
}

// An empty function counts as already holding, so such a step passes after one frame.
InputStep WaitFor(std::function<bool()> condition) {
  InputStep step;
  step.kind = InputStep::Kind::kWaitFor;
  step.condition = std::move(condition);
  return step;
}

}  // namespace input

// The centre of element i of the top dialog's layout, in window coordinates; false when there is none.
bool ElementCentre(int32_t element, int32_t* x, int32_t* y) {
  if (OpenDialogs().empty()) return false;
  const Dialog& top = *OpenDialogs().back();
  const Layout* layout = GetLayout(top.LayoutIndex());
  const LayoutElement* rect = layout != nullptr ? layout->GetElement(element) : nullptr;
  // With the dialog's frame at (110, 40) and an element at (20, 100) sized 100 x 30, the centre is
  // (110 + 20 + 50, 40 + 100 + 15) = (180, 155).
  if (rect == nullptr) return false;
  *x = top.Frame().x + rect->x + rect->width / 2;
  *y = top.Frame().y + rect->y + rect->height / 2;
  return true;
}

namespace {

HWND MainHandle() {
  MainWindow* window = GetMainWindow();
  // Null when there is no main window or it is not yet created; Feed passes that null on to the
  // host calls unchanged.
  return window != nullptr && window->IsCreated() ? window->GetNativeWindow() : nullptr;
}

// The dialogs that wait for the player, bottom first: every open one still running but a reading's progress bar,
// which ends with the reading.
std::vector<Dialog*> WaitingDialogs() {
  std::vector<Dialog*> waiting;
  for (Dialog* dialog : OpenDialogs()) {
    // A reading's progress bar is left out, so it is never reported as stuck or ended here.
    if (dialog->IsRunning() && dynamic_cast<ProgressDialog*>(dialog) == nullptr) waiting.push_back(dialog);
  }
  return waiting;
}

// The dialog's class, and what it asks when it is a message or a text input.
std::string DialogName(const Dialog& dialog) {
  const char* mangled = typeid(dialog).name();
  int status = 0;
  // The demangled buffer comes from malloc and is freed at once; when demangling fails, the raw
  // type name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  if (const auto* message = dynamic_cast<const MessageDialog*>(&dialog)) {
    name += " \"" + message->Text() + "\"";
  } else if (const auto* input = dynamic_cast<const TextInputDialog*>(&dialog)) {
    name += " \"" + input->Prompt() + "\"";
  }
  return name + " (layout " + std::to_string(dialog.LayoutIndex()) + ")";
}

void ClickAt(HWND window, int32_t x, int32_t y, int32_t clicks) {
  HostTestMouseButton(window, 0, true, x, y, clicks);
  HostTestMouseButton(window, 0, false, x, y, clicks);
}

}  // namespace

InputScript::InputScript(std::vector<InputStep> steps, int32_t frameCap)
    : steps_(std::move(steps)), frameCap_(frameCap) {
  // The hook keeps a pointer to this object, which is why copying is deleted and the destructor
  // removes the hook.
  HostTestSetQueueHook(&InputScript::OnLook, this);
}

InputScript::~InputScript() { HostTestSetQueueHook(nullptr, nullptr); }

void InputScript::OnLook(void* script, bool idleBefore) {
  // A look after one that found the queue empty begins a pump: one frame.
  if (idleBefore) static_cast<InputScript*>(script)->Pump();
}

void InputScript::Pump() {
  // The frame count and the clock advance first, on every pump, even after the close.
  ++frames_;
  HostTestAdvanceClock(kFrameMilliseconds);
  if (closed_) {
    // EndStuckDialogs starts on the 301st pump after the close and runs again on each later pump,
    // so a dialog opened afterwards is ended as soon as it appears.
    if (++framesAfterClose_ > kFramesAfterClose) EndStuckDialogs();
    return;
  }
  // frames_ is already incremented, so with the default cap of 600 the window is closed on the
  // 601st pump if steps remain.
  if (next_ >= steps_.size() || frames_ > frameCap_) {
    closed_ = true;
    if (HWND window = MainHandle()) HostTestCloseWindow(window);
    return;
  }
  const InputStep& step = steps_[next_];
  if (step.kind == InputStep::Kind::kWait) {
    if (++waited_ >= step.frames) {
      // The count is reset so that the next Wait starts again from zero.
      waited_ = 0;
      ++next_;
    }
    return;
  }
  if (step.kind == InputStep::Kind::kWaitFor) {
    if (!step.condition || step.condition()) ++next_;
    return;
  }
  Feed(step);
  // Every pump feeds at most one step, so a script of n input steps needs at least n frames.
  ++next_;
}

void InputScript::EndStuckDialogs() {
  const std::vector<Dialog*> waiting = WaitingDialogs();
  if (waiting.empty()) return;
  // The failure is reported only once, but the dialogs are ended on every call.
  if (!stuckReported_) {
    stuckReported_ = true;
    std::string names;
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) names += (names.empty() ? "" : ", ") + DialogName(**it);
    ADD_FAILURE() << "still open after the script closed the window " << kFramesAfterClose
                  << " frames ago (the close did not end it), top first: " << names;
  }
  // Each is answered as the player would end it, top first; one that will not take the answer still leaves its
  // loop once the run has stopped, and so do the main loop and the loops of the dialogs beneath.
  for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
    Dialog* dialog = *it;
    if (auto* message = dynamic_cast<MessageDialog*>(dialog)) {
      message->Dismiss();
    } else if (auto* entry = dynamic_cast<TextEntryDialog*>(dialog)) {
      // An empty entry is given text before being confirmed.
      if (entry->Text().empty()) entry->SetText("?");
      entry->Confirm();
    } else {
      dialog->Close();
    }
  }
  SetStopWaiting();
  StopRunning();
}

void InputScript::Feed(const InputStep& step) {
  HWND window = MainHandle();
  switch (step.kind) {
    case InputStep::Kind::kKey: HostTestKey(step.virtualKey, step.down); break;
    case InputStep::Kind::kText: HostTestText(step.text.c_str()); break;
    case InputStep::Kind::kClick: ClickAt(window, step.x, step.y, step.clicks); break;
    case InputStep::Kind::kClickElement: {
      int32_t x = 0, y = 0;
      if (ElementCentre(step.element, &x, &y)) {
        ClickAt(window, x, y, step.clicks);
      } else {
        // The step still counts as done: Pump moves past it after Feed returns.
        ADD_FAILURE() << "the top dialog has no element " << step.element;
      }
      break;
    }
    case InputStep::Kind::kButton: HostTestMouseButton(window, 0, step.down, step.x, step.y); break;
    case InputStep::Kind::kMove: HostTestMouseMove(window, step.x, step.y); break;
    case InputStep::Kind::kWait:
    case InputStep::Kind::kWaitFor: break;
  }
}

ScriptResult RunScripted(std::unique_ptr<Dialog> dialog, std::vector<InputStep> steps, int32_t frameCap) {
  // The script is built before the modal loop so that its hook sees every pump, and its counts are
  // read before it is destroyed.
  InputScript script(std::move(steps), frameCap);
  Dialog::RunModal(std::move(dialog));
  return ScriptResult{script.Frames(), script.StepsDone(), script.ClosedTheWindow()};
}

void DialogHarness::SetUp() {
  // The window system is reset before the base set-up and again after the base tear-down, so each
  // test both starts and ends with none.
  HostTestResetWindowSystem();
  ScriptHarness::SetUp();
}

void DialogHarness::TearDown() {
  ScriptHarness::TearDown();
  HostTestResetWindowSystem();
}

void DialogHarness::LoadWithWindow(uint32_t seed) {
  Load(seed);
  // An assertion failing inside Load only returns from Load, so the fatal failure is checked here
  // before going on.
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(InitGameWindow(), 0);
  SetModalDialogDriver(nullptr);
}

void DialogHarness::AddMessageLayout(const scenario_writer::Canvas& picture) {
  Config().layouts[1].name = "Message.bmp";
  Config().layouts[1].elements = {{"text", 20, 10, 340, 60},
                                  {"choice 1", 20, 100, 100, 30},
                                  {"choice 2", 150, 100, 100, 30},
                                  {"choice 3", 280, 100, 100, 30},
                                  {"journal", 370, 10, 20, 20}};
  AddPicture("Pictures/Message.bmp", picture);
}

uint32_t DialogHarness::PixelShown(int32_t x, int32_t y) const {
  HostFrame frame;
  if (!HostTestLastFrame(MainHandle(), &frame) || x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
    // No pixel in the 0x00RRGGBB form has a nonzero top byte, so this value cannot be mistaken for
    // a pixel that was shown.
    return 0xFFFFFFFFu;
  }
  // Rows are stored one after another: at a width of 640, the pixel (3, 2) is at index 2 × 640 + 3
  // = 1283.
  return frame.pixels[static_cast<size_t>(y) * frame.width + x];
}

}  // namespace test_support
