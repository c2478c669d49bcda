// The list controls: rows, scrolling, the scroll bar, selection and picks.
#include "game/dialogs/list_controls.h"

#include <algorithm>

#include "game/dialogs/dialog.h"
#include "game/graphics/bitmap_font.h"
#include "game/rules/text_variables.h"
#include "game/shell/input_manager.h"
#include "game/world/scene_view.h"

namespace {

// The scroll picture is cut into eight equal horizontal strips: 0 and 1 are the up arrow (plain
// and pressed), 2 and 5 the track above and below the thumb, 3 and 4 the thumb, and 7 and 6 the
// down arrow.
constexpr int32_t kStripCount = 8;
// Pixels per arrow step in a smooth list; a list that is not smooth steps one row pitch.
constexpr int32_t kSmoothStep = 6;
// A held arrow or track repeats after 200 ms at first, then every 20 ms.
constexpr float kFirstRepeatMs = 200.0f;
constexpr float kRepeatMs = 20.0f;
// Up and Down move the selection at most once per 150 ms, and Return acts at most once per 200 ms;
// both share keyWatch_.
constexpr float kKeyMoveMs = 150.0f;
constexpr float kReturnMs = 200.0f;
constexpr int32_t kBoxSize = 12;
constexpr DrawColor kBlack{0, 0, 0, 255};
constexpr DrawColor kWhite{255, 255, 255, 255};
constexpr DrawColor kDarkGrey{64, 64, 64, 255};

// Clamps a 64-bit intermediate into int32 range, so sums of large pitches and counts saturate
// instead of wrapping.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Places the picture at the given point of the current layer; a null picture or no current layer
// draws nothing.
void Place(SceneView& view, Bitmap* picture, int32_t x, int32_t y) {
  SceneLayer* layer = view.GetCurrentLayer();
  if (picture == nullptr || layer == nullptr) return;
  view.SetCurrentLayerImage(picture);
  layer->PlaceImage(x, y);
}

// A white 12 by 12 square with a black frame; a picked box adds both diagonals. Null when the fill
// fails.
std::unique_ptr<Bitmap> MakeBox(bool picked) {
  std::unique_ptr<Bitmap> box = MakeFilledPicture(kBoxSize, kBoxSize, kWhite);
  if (box == nullptr) return nullptr;
  FrameRect(*box, box->Frame(), kBlack);
  if (picked) {
    DrawLine(*box, Point{0, 0}, Point{kBoxSize - 1, kBoxSize - 1}, kBlack);
    DrawLine(*box, Point{kBoxSize - 1, 0}, Point{0, kBoxSize - 1}, kBlack);
  }
  return box;
}

}  // namespace

ScrollingList::ScrollingList(const Bounds& rect) : Control(rect) { visible_ = true; }

// The layer goes before the pictures placed on it (the highlight, the strips, the boxes).
ScrollingList::~ScrollingList() { ownLayer_.Destroy(); }

// The bar shows only when the strips were cut, the rows overflow the box, and there are at least
// two rows.
bool ScrollingList::ShowsScrollBar() const { return strips_[0] != nullptr && maxScroll_ > 0 && GetRowCount() > 1; }

// The strip height is the picture height divided by 8, so a 16 by 96 picture gives 12-pixel
// strips. The bar sits at the right edge, one pixel in; with rect y 100 and height 200, the up
// arrow is at 100, the track starts at 111 with height 176, and the down arrow is at 287. If any
// strip fails to cut, all are dropped and the bar rectangles stay empty.
void ScrollingList::CutStrips() {
  for (auto& strip : strips_) strip.reset();
  up_ = track_ = thumb_ = down_ = Bounds{};
  const Bitmap* picture = GetListScrollPicture();
  if (picture != nullptr && picture->width > 0 && picture->height >= kStripCount) {
    const int32_t width = picture->width;
    const int32_t strip = picture->height / kStripCount;
    bool cut = true;
    for (int32_t i = 0; i < kStripCount; ++i) {
      strips_[static_cast<size_t>(i)] = std::make_unique<Bitmap>();
      cut = cut && strips_[static_cast<size_t>(i)]->FromRect(*picture, Bounds{0, i * strip, width, strip}, false) ==
                       kBitmapReady;
    }
    if (cut) {
      const int32_t x = rect_.x + rect_.width - width - 1;
      up_ = Bounds{x, rect_.y, width, strip};
      track_ = Bounds{x, rect_.y + strip - 1, width, rect_.height - 2 * strip};
      thumb_ = Bounds{x, rect_.y + strip - 1, width, strip};
      down_ = Bounds{x, rect_.y + rect_.height - strip - 1, width, strip};
    } else {
      for (auto& each : strips_) each.reset();
    }
  }
  UpdateMaxScroll();
}

// Each added row resets the selection to row 0.
void ScrollingList::RowAdded() {
  hasRows_ = true;
  on_ = true;
  selection_ = 0;
  UpdateMaxScroll();
  Redraw();
}

void ScrollingList::RowsCleared() {
  selection_ = -1;
  scroll_ = 0;
  // The thumb goes back to the top of the track.
  thumb_.y = track_.y;
  maxScroll_ = 0;
  Redraw();
}

void ScrollingList::UpdateMaxScroll() {
  // The overflow of all rows past the box: pitch 20, 15 rows and height 200 give 100. A changed
  // maximum forces a redraw, and the scroll is clamped into the new range.
  const int32_t newMax = Narrow(std::max<int64_t>(0, int64_t{GetRowPitch()} * GetRowCount() - rect_.height));
  if (newMax != maxScroll_) Redraw();
  maxScroll_ = newMax;
  scroll_ = std::clamp(scroll_, 0, maxScroll_);
}

void ScrollingList::PlaceThumb() {
  if (strips_[0] == nullptr) return;
  // The thumb sits below the up arrow at scroll × room / overflow: with height 200 and 12-pixel
  // strips, room is 164; overflow 100 and scroll 50 put it 82 pixels below the arrow.
  const int64_t rows = int64_t{GetRowPitch()} * GetRowCount() - rect_.height;
  const int64_t room = int64_t{rect_.height} - up_.height - thumb_.height - down_.height;
  // The thumb's place is the scroll over the rows' overflow. Rows that exactly fill the box have none, a division
  // by zero; the scroll is then 0, and so is its share of the room.
  const int64_t share = rows != 0 ? int64_t{scroll_} * room / rows : 0;
  thumb_.y = Narrow(share + up_.y + up_.height);
}

// The first frame on a part acts at once and restarts the watch. Staying on that part
// (pressedPart_ holds the previous frame's part) acts again after 200 ms, then every 20 ms.
bool ScrollingList::RepeatStep(int32_t part) {
  if (pressedPart_ != part) {
    firstRepeat_ = true;
    repeatWatch_.Restart();
    return true;
  }
  if (repeatWatch_.ElapsedMilliseconds() >= (firstRepeat_ ? kFirstRepeatMs : kRepeatMs)) {
    firstRepeat_ = false;
    repeatWatch_.Restart();
    return true;
  }
  return false;
}

void ScrollingList::ScrollBy(int32_t delta) { scroll_ = Narrow(std::clamp<int64_t>(int64_t{scroll_} + delta, 0, maxScroll_)); }

// Returns kEventNothing, and releases any pressed part, when the list lacks focus or rows. Mouse
// input is handled while hovered with a button held or a click pending; otherwise the keys are
// read.
ControlEvent ScrollingList::Track(int32_t x, int32_t y, int32_t buttons) {
  const int32_t count = GetRowCount();
  if (!focus_ || count == 0) {
    pressedPart_ = kNoPart;
    return kEventNothing;
  }
  ControlEvent code = kEventNothing;
  const int32_t oldScroll = scroll_;
  const int32_t oldPressed = pressedPart_;
  const int32_t oldSelection = selection_;
  // A pitch of 0 (no pictures, and a gap set to 0) counts as 1: rows are found by dividing by it.
  const int32_t pitch = std::max(GetRowPitch(), 1);
  const bool hasBar = strips_[0] != nullptr;
  const int32_t step = smooth_ ? kSmoothStep : pitch;
  int32_t part = kNoPart;
  bool scrolled = false;

  if (hovered_ && (buttons != 0 || Input::WasClicked() || Input::WasDoubleClicked())) {
    // The row under the mouse, from the box top plus the scroll: y 150, rect y 100, scroll 40 and
    // pitch 20 give row 4. Rows outside the list become -1.
    int64_t row = (int64_t{y} + scroll_ - rect_.y) / pitch;
    if (row < 0 || row >= count) row = -1;
    const int32_t barWidth = hasBar ? up_.width : 0;
    // Row clicks are taken only left of the bar and only while no bar part is held, so a thumb
    // drag keeps going when the mouse strays over the rows. Clearing the click keeps the dialog
    // from acting on it too.
    if (int64_t{x} < int64_t{rect_.x} + rect_.width - barWidth && pressedPart_ == kNoPart) {
      if (row != -1) {
        if (Input::WasClicked()) {
          Input::ClearClick();
          code = RowClicked(static_cast<int32_t>(row), x);
        } else if (Input::WasDoubleClicked()) {
          Input::ClearDoubleClick();
          code = RowDoubleClicked(static_cast<int32_t>(row));
        }
      }
    } else if (!hasBar || count <= 1 || (buttons & 1) == 0) {
      // A list of one row, or a bar without a held button, does not scroll.
    } else if (thumb_.ContainsPoint(x, y) || pressedPart_ == kThumb) {
      // The first frame on the thumb anchors the thumb and mouse positions; later frames move the
      // thumb by the mouse's travel since then, for as long as the button stays held.
      part = kThumb;
      if (pressedPart_ != kThumb) {
        anchorThumbY_ = thumb_.y;
        anchorMouseY_ = y;
      } else {
        const int64_t room = int64_t{rect_.height} - up_.height - thumb_.height - down_.height;
        // A track without room for the thumb to move moves nothing: the scroll is worked out over that room, a
        // division by zero (or a negative scale) in a list barely taller than its arrows.
        if (room > 0) {
          // The thumb is kept between the up arrow's bottom and just above the down arrow.
          thumb_.y = Narrow(std::clamp<int64_t>(int64_t{y} + anchorThumbY_ - anchorMouseY_, int64_t{up_.y} + up_.height,
                                                std::max<int64_t>(int64_t{down_.y} - thumb_.height - 1,
                                                                  int64_t{up_.y} + up_.height)));
          // The scroll follows the thumb's share of the room: pitch 20, 15 rows and height 200
          // give a span of 120, and a thumb 82 of 164 pixels down gives 60. Larger results are
          // clamped to maxScroll_ after the branches.
          const int64_t span = int64_t{pitch} * (count + 1) - rect_.height;
          scroll_ = span <= 0 ? 0 : Narrow(span * (int64_t{thumb_.y} - up_.height - up_.y) / room);
        }
      }
    } else if (up_.ContainsPoint(x, y)) {
      part = kUpArrow;
      // An arrow steps only while there is room to scroll in its direction.
      if (RepeatStep(kUpArrow) && scroll_ > 0) {
        ScrollBy(-step);
        scrolled = true;
      }
    } else if (down_.ContainsPoint(x, y)) {
      part = kDownArrow;
      if (RepeatStep(kDownArrow) && scroll_ < maxScroll_) {
        ScrollBy(step);
        scrolled = true;
      }
    } else if (track_.ContainsPoint(x, y)) {
      part = kTrack;
      // A track of no height (a list as tall as its two arrows) has no target: it would divide by zero.
      if (RepeatStep(kTrack) && track_.height > 0) {
        // The click's place on the track maps to a target scroll, and the list jumps one box
        // height toward it. With track y 111, height 176, maxScroll 100, a click at y 199 targets
        // 50; from scroll 0 the jump of 200 is clamped to 100.
        const int64_t target = (int64_t{y} - track_.y) * maxScroll_ / track_.height;
        if (target < scroll_) {
          ScrollBy(-rect_.height);
        } else if (target > scroll_) {
          ScrollBy(rect_.height);
        }
        scrolled = true;
      }
    }
  } else if (keyWatch_.ElapsedMilliseconds() > kKeyMoveMs) {
    // The selected row is kept in view: selection 10 with pitch 20 starts at 200, so a scroll of
    // 250 becomes 200.
    if (Input::IsKeyDown(kSlotUp) != 0) {
      selection_ = std::max(selection_ - 1, 0);
      const int64_t top = int64_t{selection_} * pitch;
      if (top < scroll_) scroll_ = Narrow(top);
      keyWatch_.Restart();
      scrolled = true;
      code = SelectionMovedByKey();
    } else if (Input::IsKeyDown(kSlotDown) != 0) {
      selection_ = std::min(selection_ + 1, count - 1);
      const int64_t bottom = (int64_t{selection_} + 1) * pitch;
      if (bottom > int64_t{scroll_} + rect_.height) scroll_ = Narrow(bottom - rect_.height);
      keyWatch_.Restart();
      scrolled = true;
      code = SelectionMovedByKey();
    }
  }

  scroll_ = std::clamp(scroll_, 0, maxScroll_);
  // A list that is not smooth snaps to whole rows: a scroll of 57 with pitch 20 becomes 40.
  if (!smooth_) scroll_ -= scroll_ % pitch;

  // While the scroll bar is used the selection follows the view. Both kinds give 4 for that move (a multi-select
  // gives its own 9 only for Up and Down).
  if (part != kNoPart && selection_ >= 0) {
    const int64_t at = int64_t{selection_} * pitch;
    int64_t follow = selection_;
    if (at < int64_t{scroll_} - pitch / 2) {
      // A selection more than half a row above the view moves to the first whole row: smooth
      // scroll 57 with pitch 20 gives (20 + 57 − 17) / 20 = 3, the row starting at 60.
      follow = (int64_t{pitch} + scroll_ - scroll_ % pitch) / pitch;
    } else if (at >= int64_t{scroll_} + rect_.height - pitch + pitch / 2) {
      // A selection near the bottom moves to the last row that fits: scroll 40, height 200 and
      // pitch 20 give row 11.
      follow = (int64_t{scroll_} + rect_.height - pitch) / pitch;
    }
    follow = std::clamp<int64_t>(follow, 0, count - 1);
    if (follow != selection_) {
      selection_ = static_cast<int32_t>(follow);
      code = kEventSelectionMoved;
    }
  }
  // Arrow, track and key moves place the thumb from the scroll; a drag has already set thumb_.y
  // itself.
  if (scrolled) PlaceThumb();
  if (scroll_ != oldScroll || part != oldPressed || selection_ != oldSelection) Redraw();

  // Return on a selection replaces any event code set above with the list's own Return event.
  if (selection_ >= 0 && Input::IsKeyDown(kSlotReturn) != 0 && keyWatch_.ElapsedMilliseconds() > kReturnMs) {
    keyWatch_.Restart();
    code = ReturnOnSelection();
  }
  // Stored for RepeatStep and the drag anchor on the next frame.
  pressedPart_ = part;
  return code;
}

// The highlight is cached and rebuilt only when its size or the focus changes: black with focus,
// dark grey without. An empty size gives null.
Bitmap* ScrollingList::Highlight(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (highlight_ == nullptr || highlight_->width != width || highlight_->height != height ||
      highlightFocused_ != focus_) {
    highlight_ = MakeFilledPicture(width, height, focus_ ? kBlack : kDarkGrey);
    highlightFocused_ = focus_;
  }
  return highlight_.get();
}

void ScrollingList::Draw(SceneView& view) {
  // The list's own layer is cleared and redrawn in full each time; a hidden or empty list leaves
  // it blank.
  if (SceneLayer* layer = ownLayer_.Get()) {
    CurrentLayerScope scope(layer);
    layer->Clear();
    if (visible_ && GetRowCount() > 0) {
      DrawRows(view, std::max(GetRowPitch(), 1));
      DrawScrollBar(view);
    }
  }
  Control::Draw(view);
}

void ScrollingList::DrawScrollBar(SceneView& view) {
  if (!ShowsScrollBar()) return;
  // Bar rectangles are in dialog coordinates; subtracting the list's origin turns them into
  // coordinates on the list's own layer.
  const int32_t dx = -rect_.x, dy = -rect_.y;
  const int32_t strip = up_.height;
  auto strip_at = [&](int32_t index, const Bounds& at, int32_t y) {
    Place(view, strips_[static_cast<size_t>(index)].get(), at.x + dx, y + dy);
  };
  // The track first, so that the thumb and the arrows cover what a tile leaves over.
  if (strip > 0) {
    // Track tiles repeat every strip height above and below the thumb; a strip height of 0 would
    // never advance, so no tiles are drawn then.
    for (int32_t y = track_.y; y < thumb_.y; y += strip) strip_at(2, track_, y);
    for (int32_t y = thumb_.y + thumb_.height; y < down_.y; y += strip) strip_at(5, track_, y);
  }
  // A part being held shows its pressed strip.
  strip_at(pressedPart_ == kThumb ? 4 : 3, thumb_, thumb_.y);
  strip_at(pressedPart_ == kUpArrow ? 1 : 0, up_, up_.y);
  strip_at(pressedPart_ == kDownArrow ? 6 : 7, down_, down_.y);
}

ListControl::ListControl(const Bounds& rect) : ScrollingList(rect) { CutStrips(); }

// Rows are matched by their expanded text. A merged row keeps its first picture and value and
// counts the extra copies, shown as count + 1. Pictures widen the picture column and raise the row
// height; a text-only row raises the gap to 1.5 font lines, so a 12-pixel cell gives 18.
void ListControl::AddRow(Bitmap* picture, const std::string& text, int32_t value, bool merge) {
  const std::string expanded = ExpandTextVariables(text);
  Row* same = nullptr;
  if (merge) {
    for (auto& row : rows_) {
      if (row->text == expanded) {
        same = row.get();
        break;
      }
    }
  }
  if (same != nullptr) {
    ++same->count;
  } else {
    auto row = std::make_unique<Row>();
    row->text = expanded;
    row->picture = picture;
    row->value = value;
    rows_.push_back(std::move(row));
  }
  if (picture != nullptr) {
    widest_ = std::max(widest_, picture->width);
    tallest_ = std::max(tallest_, picture->height);
  } else if (const SceneView* view = GetSceneView(); view != nullptr && view->GetCurrentFont() != nullptr) {
    // A row of text only keeps half a line of room: the gap is at least 1.5 lines of the current font.
    const int32_t line = view->GetCurrentFont()->CellHeight();
    gap_ = std::max(gap_, line + line / 2);
  }
  RowAdded();
}

void ListControl::Clear() {
  rows_.clear();
  RowsCleared();
}

std::string ListControl::GetSelectedText() const {
  return HasSelection() ? rows_[static_cast<size_t>(selection_)]->text : std::string();
}

int32_t ListControl::GetTopRow() const {
  // -1 for an empty list; otherwise the index of the row at the top of the view.
  if (rows_.empty()) return -1;
  return scroll_ / std::max(GetRowPitch(), 1);
}

void ListControl::SaveScroll() {
  savedSelection_ = selection_;
  savedScroll_ = scroll_;
}

void ListControl::RestoreScroll() {
  // An empty list has no selection (there is no row to clamp the saved one to).
  selection_ = rows_.empty() ? -1 : std::clamp(savedSelection_, 0, GetRowCount() - 1);
  // Scrolls up to the selected row when it lies above the saved view: saved scroll 100 with
  // selection 2 and pitch 20 gives 40. A row top past maxScroll_ gives maxScroll_.
  const int64_t top = int64_t{GetRowPitch()} * selection_;
  if (top < 0) {
    scroll_ = 0;
  } else if (top > maxScroll_) {
    scroll_ = maxScroll_;
  } else {
    scroll_ = Narrow(std::min<int64_t>(savedScroll_, top));
  }
  scroll_ = std::clamp(scroll_, 0, maxScroll_);
  PlaceThumb();
  Redraw();
}

void ListControl::Configure(int32_t indent, int32_t gap, bool smooth, bool singleText) {
  indent_ = indent;
  gap_ = gap;
  smooth_ = smooth;
  singleText_ = singleText;
  visible_ = true;
  // Cut again after indent and gap change, since the row pitch, and with it maxScroll_, depends on
  // them.
  CutStrips();
}

// The x position is not needed; a plain list only selects.
ControlEvent ListControl::RowClicked(int32_t row, int32_t) {
  selection_ = row;
  return kEventRowClick;
}

ControlEvent ListControl::RowDoubleClicked(int32_t row) {
  selection_ = row;
  return kEventRowDoubleClick;
}

void ListControl::DrawRows(SceneView& view, int32_t pitch) {
  // The first visible row and its offset: scroll 57 with pitch 20 gives row 2 drawn at y −17. Text
  // starts past the indent and the widest picture.
  const int32_t first = scroll_ / pitch;
  int32_t y = -(scroll_ % pitch);
  const int32_t textX = indent_ + widest_;
  if (singleText_) {
    // A single-text list shows only the top visible row, wrapped over the width left of the bar.
    const int32_t barWidth = strips_[0] != nullptr ? up_.width : 0;
    SelectColour(view, kPlainColour);
    if (first < GetRowCount()) {
      view.AddTextLabelWrapped(Bounds{0, 0, rect_.width - barWidth, rect_.height},
                               rows_[static_cast<size_t>(first)]->text, true);
    }
    return;
  }
  for (int32_t i = first; i < GetRowCount() && y < rect_.height; ++i, y += pitch) {
    const Row& row = *rows_[static_cast<size_t>(i)];
    if (!row.text.empty()) {
      const bool selected = i == selection_;
      // The selected row is white on the highlight, a row with a nonzero value is red, and the
      // rest are plain.
      SelectColour(view, selected ? kWhiteColour : row.value != 0 ? kRedColour : kPlainColour);
      Bounds size;
      view.MeasureText(0, 0, row.text, &size);
      const int32_t textY = TextTop(y, size.height);
      if (selected) Place(view, Highlight(size.width, size.height), textX, textY);
      view.AddTextLabel(textX, textY, row.text);
    }
    if (row.picture != nullptr) {
      Place(view, row.picture, indent_ - indent_ / 2, y + gap_ / 2);
      // The copy count is right-aligned half an indent before the text, with its bottom on the
      // tallest picture's bottom.
      if (row.count != 0) {
        SelectColour(view, kWhiteColour);
        const std::string number = std::to_string(int64_t{row.count} + 1);
        Bounds size;
        view.MeasureText(0, 0, number, &size);
        view.AddTextLabel(textX - indent_ / 2 - size.width, y + gap_ / 2 + tallest_ - size.height, number);
      }
    }
  }
}

// Defaults of 10 for indent and gap; the boxes are made before the strips so the box size counts
// in the pitch.
MultiSelectList::MultiSelectList(const Bounds& rect) : ScrollingList(rect) {
  indent_ = 10;
  gap_ = 10;
  MakeBoxes();
  CutStrips();
}

void MultiSelectList::MakeBoxes() {
  unpickedBox_ = MakeBox(false);
  pickedBox_ = MakeBox(true);
  // A failed box leaves a picture column of 0.
  widest_ = tallest_ = unpickedBox_ != nullptr ? kBoxSize : 0;
  UpdateMaxScroll();
}

void MultiSelectList::AddRow(const std::string& text, bool picked) {
  Row row;
  row.text = text;
  // A pick beyond the limit is dropped; the row is still added, unpicked.
  if (picked && pickCount_ < limit_) {
    row.picked = true;
    ++pickCount_;
  }
  rows_.push_back(std::move(row));
  RowAdded();
}

void MultiSelectList::Clear() {
  rows_.clear();
  pickCount_ = 0;
  RowsCleared();
}

std::string MultiSelectList::GetSelectedText() const {
  return HasSelection() ? rows_[static_cast<size_t>(selection_)].text : std::string();
}

// Names are matched in row order: the search resumes after the last match, so with rows A, B, C
// the names C, A pick only C. Matching stops once the limit is reached.
void MultiSelectList::PickMatching(const std::vector<std::string>& names) {
  size_t from = 0;
  for (const std::string& name : names) {
    if (pickCount_ >= limit_) break;
    for (size_t i = from; i < rows_.size(); ++i) {
      if (rows_[i].text != name) continue;
      if (!rows_[i].picked) {
        rows_[i].picked = true;
        ++pickCount_;
      }
      from = i + 1;
      break;
    }
  }
  Redraw();
}

// Names come out in row order, replacing whatever the vector held.
void MultiSelectList::GetPicked(std::vector<std::string>& names) const {
  names.clear();
  for (const Row& row : rows_) {
    if (row.picked) names.push_back(row.text);
  }
}

void MultiSelectList::Configure(int32_t indent, int32_t gap, bool smooth) {
  indent_ = indent;
  gap_ = gap;
  smooth_ = smooth;
  visible_ = true;
  // Configure removes the pick limit.
  limit_ = INT_MAX;
  // No pick stays counted: the rows' marks go with the count. Rows left marked with a count of 0 would let the
  // list hold more picks than its limit and unpick below 0.
  pickCount_ = 0;
  for (Row& row : rows_) row.picked = false;
  CutStrips();
  MakeBoxes();
}

// Unpicking always succeeds; picking at the limit returns the refused code and changes nothing. A
// redraw is asked for in every case.
ControlEvent MultiSelectList::Toggle(int32_t row, ControlEvent picked, ControlEvent unpicked, ControlEvent refused) {
  Row& toggled = rows_[static_cast<size_t>(row)];
  Redraw();
  if (toggled.picked) {
    toggled.picked = false;
    --pickCount_;
    return unpicked;
  }
  if (pickCount_ >= limit_) return refused;
  toggled.picked = true;
  ++pickCount_;
  return picked;
}

ControlEvent MultiSelectList::RowClicked(int32_t row, int32_t x) {
  selection_ = row;
  // Only a click strictly inside the box's columns toggles: with rect x 100 and indent 10 the box
  // spans 105 to 117, so x must be 106 to 116. Other clicks only select, and a refused pick also
  // reports a plain row click.
  const int64_t boxLeft = int64_t{rect_.x} + indent_ / 2;
  const int32_t boxWidth = unpickedBox_ != nullptr ? unpickedBox_->width : 0;
  if (x <= boxLeft || x >= boxLeft + boxWidth) return kEventMultiRowClick;
  return Toggle(row, kEventBoxPicked, kEventBoxUnpicked, kEventMultiRowClick);
}

ControlEvent MultiSelectList::ToggleByDoubleClick(int32_t row) {
  return Toggle(row, kEventDoublePicked, kEventDoubleUnpicked, kEventDoublePickRefused);
}

// A double-click toggles anywhere on the row.
ControlEvent MultiSelectList::RowDoubleClicked(int32_t row) {
  selection_ = row;
  return ToggleByDoubleClick(row);
}

// Return toggles the selected row just as a double-click would.
ControlEvent MultiSelectList::ReturnOnSelection() { return ToggleByDoubleClick(selection_); }

void MultiSelectList::DrawRows(SceneView& view, int32_t pitch) {
  const int32_t boxWidth = unpickedBox_ != nullptr ? unpickedBox_->width : 0;
  const int32_t boxHeight = unpickedBox_ != nullptr ? unpickedBox_->height : 0;
  const int32_t textX = indent_ + boxWidth;
  int32_t y = -(scroll_ % pitch);
  for (int32_t i = scroll_ / pitch; i < GetRowCount() && y < rect_.height; ++i, y += pitch) {
    const Row& row = rows_[static_cast<size_t>(i)];
    // The box sits half an indent in, and the text follows after the indent and the box.
    Place(view, row.picked ? pickedBox_.get() : unpickedBox_.get(), indent_ / 2, y + gap_ / 2);
    const bool selected = i == selection_;
    SelectColour(view, selected ? kWhiteColour : kPlainColour);
    Bounds size;
    view.MeasureText(0, 0, row.text, &size);
    // The text is centred vertically on the box, which sits half the gap down in its row.
    const int32_t textY = y + (boxHeight - size.height) / 2 + gap_ / 2;
    if (selected) Place(view, Highlight(size.width, size.height), textX, textY);
    view.AddTextLabel(textX, textY, row.text);
  }
}
