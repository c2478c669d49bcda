// Drawing ports: fonts, text alignment and text (see graphics_port.h).
#include <cstring>
#include <string>

#include "host/gdi.h"
#include "platform/graphics/graphics_port.h"
#include "platform/graphics/graphics_port_support.h"

using graphics_port::BoundPort;

namespace {

// Height the port records whenever a stock font is chosen, since the requested height is not used
// to pick a stock object.
constexpr int32_t kStockFontHeight = 12;
// Size of the port's family buffer; every copy into it keeps the last byte for the terminator.
constexpr size_t kFamilySize = sizeof(GraphicsPortTextState::family);

// Ids from OEM_FIXED_FONT through DEVICE_DEFAULT_FONT, plus SYSTEM_FIXED_FONT, are GetStockObject
// font indices; any other id makes ApplyTextStyle build a font with CreateFontA instead.
bool IsStockFont(int32_t fontId) {
  return (fontId >= OEM_FIXED_FONT && fontId <= DEVICE_DEFAULT_FONT) || fontId == SYSTEM_FIXED_FONT;
}

// Alignment 0 centres, 1 right-aligns, and any other value left-aligns. Baseline and TA_UPDATECP
// are always added, so, for example, 2 gives TA_LEFT | TA_BASELINE | TA_UPDATECP and text output
// advances the current position.
UINT AlignmentFlags(int32_t alignment) {
  const UINT horizontal = alignment == 0 ? TA_CENTER : alignment == 1 ? TA_RIGHT : TA_LEFT;
  return horizontal | TA_BASELINE | TA_UPDATECP;
}

// The slots are ascent, descent, external leading, height and maximum character width, in that
// order. GetFontMetrics hands this array out unchanged.
PlatformError ReadMetrics(GraphicsPort* port) {
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(port->dc, &tm)) return kPlatformErrPortGdi;
  port->metrics[0] = tm.tmAscent;
  port->metrics[1] = tm.tmDescent;
  port->metrics[2] = tm.tmExternalLeading;
  port->metrics[3] = tm.tmHeight;
  port->metrics[4] = tm.tmMaxCharWidth;
  return kPlatformNoError;
}

// The whole buffer is cleared first, so a name cut at kFamilySize - 1 characters is still
// terminated, and a null family leaves it empty.
void StoreFamily(GraphicsPort* port, const char* family) {
  std::memset(port->family, 0, kFamilySize);
  if (family != nullptr) std::strncpy(port->family, family, kFamilySize - 1);
}

// Selects the font of the style in the given family ("" for none) and stores what the port keeps of it.
PlatformError ApplyTextStyle(GraphicsPort* port, const ColorRecord* fore, const char* family, int32_t fontId,
                             int32_t height, int32_t style, int32_t alignment) {
  // Colour and alignment are applied before the font, so an early return on a later failure leaves
  // them changed. A null fore keeps the current text colour. family must not be null, because
  // family[0] is read.
  HDC dc = port->dc;
  if (fore != nullptr && SetTextColor(dc, ColorRecord::GetColorRef(fore)) == CLR_INVALID) return kPlatformErrPortGdi;
  if (SetTextAlign(dc, AlignmentFlags(alignment)) == GDI_ERROR) return kPlatformErrPortGdi;
  PlatformError result = kPlatformNoError;
  HGDIOBJ font = nullptr;
  if (IsStockFont(fontId)) {
    font = GetStockObject(fontId);
    height = kStockFontHeight;
  } else {
    font = CreateFontA(height, 0, 0, 0, (style & kFontStyleBold) ? FW_BOLD : FW_NORMAL, (style & kFontStyleItalic) != 0,
                       (style & kFontStyleUnderline) != 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                       family[0] != '\0' ? family : nullptr);
    // A font that CreateFontA cannot build is replaced by the stock font rather than failing the
    // whole call.
    if (font == nullptr) {
      // The port falls back on the stock variable-pitch font and says so; it still keeps the family, font id,
      // height and style asked for.
      font = GetStockObject(ANSI_VAR_FONT);
      result = kPlatformErrPortGdi;
    }
  }
  // The port's stored family, id, height, style and alignment change only after the font is
  // selected; a failed selection returns with them as before.
  PlatformError error = graphics_port::SelectOwned(port, font, &port->fontSelected);
  if (error != kPlatformNoError) return error;
  StoreFamily(port, family);
  port->fontId = fontId;
  port->fontHeight = height;
  port->fontStyle = style;
  port->alignment = alignment;
  error = ReadMetrics(port);
  // A fallback-font error outranks a metrics error, and the metrics are still read for the
  // fallback font.
  return result != kPlatformNoError ? result : error;
}

}  // namespace

// Returns out holding the first name that EnumFontFamiliesA reports as installed; otherwise out is
// "" and the result is null. The callback sets the flag and returns 0, which stops enumeration at
// the first match. Example: "Times New Roman, Arial" tries "Times", "New", "Roman", then "Arial".
const char* ChooseInstalledFontFamily(HDC dc, const char* list, char out[256]) {
  out[0] = '\0';
  if (list == nullptr) return nullptr;
  auto found = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) -> int {
    *reinterpret_cast<bool*>(data) = true;
    return 0;
  };
  // Names are the runs of ASCII letters: a family of several words is tried word by word.
  const char* p = list;
  while (*p != '\0') {
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (*p != '\0' && !isLetter(*p)) ++p;
    const char* start = p;
    while (isLetter(*p)) ++p;
    const size_t length = static_cast<size_t>(p - start);
    // A zero length happens only at the end of the string, so continue then ends the loop. Runs
    // over 255 letters would not fit out's 256 bytes with the terminator.
    if (length == 0 || length > 255) continue;
    const std::string name(start, length);
    bool installed = false;
    EnumFontFamiliesA(dc, name.c_str(), found, reinterpret_cast<LPARAM>(&installed));
    if (installed) {
      std::memcpy(out, name.c_str(), length + 1);
      return out;
    }
  }
  return nullptr;
}

PlatformError GraphicsPort::SetTextStyle(PlatformWorld* world, const ColorRecord* fore, const char* familyList,
                                         int32_t fontId, int32_t height, int32_t style, int32_t alignment) {
  GraphicsPort* port = BoundPort(world);
  if (port == nullptr) return kPlatformErrBadData;
  char family[256] = "";
  // With no installed match, family stays "" and CreateFontA gets a null face name.
  if (familyList != nullptr) ChooseInstalledFontFamily(port->dc, familyList, family);
  return ApplyTextStyle(port, fore, family, fontId, height, style, alignment);
}

PlatformError GraphicsPort::SetTextSize(PlatformWorld* world, int32_t height) {
  GraphicsPort* port = BoundPort(world);
  if (port == nullptr) return kPlatformErrBadData;
  // An unchanged height skips rebuilding the font; a call that does rebuild passes no colour, so
  // the text colour stays as it is.
  if (height == port->fontHeight) return kPlatformNoError;
  // The new font keeps the family chosen last.
  char family[kFamilySize];
  std::memcpy(family, port->family, kFamilySize);
  family[kFamilySize - 1] = '\0';
  return ApplyTextStyle(port, nullptr, family, port->fontId, height, port->fontStyle, port->alignment);
}

PlatformError GraphicsPort::GetFontMetrics(PlatformWorld* world, int32_t out[5]) {
  // out is zeroed first, so a caller whose port is unbound still reads zeros.
  std::memset(out, 0, 5 * sizeof(int32_t));
  GraphicsPort* port = BoundPort(world);
  if (port == nullptr) return kPlatformErrBadData;
  std::memcpy(out, port->metrics, sizeof port->metrics);
  return kPlatformNoError;
}

int32_t GraphicsPort::TextWidth(PlatformWorld* world, const char* text, int32_t n) {
  GraphicsPort* port = BoundPort(world);
  SIZE size{0, 0};
  // Both an unbound port and a GDI failure return 0, the same as the width of empty text.
  if (port == nullptr || !GetTextExtentPoint32A(port->dc, text, n, &size)) return 0;
  return size.cx;
}

PlatformError GraphicsPort::DrawText(PlatformWorld* world, int32_t x, int32_t y, const char* text, int32_t n) {
  GraphicsPort* port = BoundPort(world);
  if (port == nullptr) return kPlatformErrBadData;
  graphics_port::PixelAccess access(port);
  if (access.error() != kPlatformNoError) return access.error();
  // Because TA_UPDATECP makes TextOutA draw at the current position, MoveToEx must place it at (x,
  // y) first; the text then leaves it after the drawn string.
  graphics_port::TransparentBackground transparent(port->dc);
  // A count GDI refuses (negative, or text missing) fails like any other GDI call.
  if (!transparent.ok() || !MoveToEx(port->dc, x, y, nullptr) || !TextOutA(port->dc, x, y, text, n)) {
    return kPlatformErrPortGdi;
  }
  return kPlatformNoError;
}
