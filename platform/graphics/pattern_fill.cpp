// Pattern fill (see pattern_fill.h).
#include "platform/graphics/pattern_fill.h"

#include "platform/graphics/copy_bits.h"
#include "platform/graphics/graphics_world.h"
#include "platform/graphics/row_transfer.h"

// Gives the pattern row or column that lines up with coordinate v, with the phase taken as the
// pattern's origin. For example, v=5, phase=2, size=4 gives t=3 and r=3, so it returns 1. For v=0,
// phase=3, size=4, t=-3 is raised by 4 to 1, r=1, so it returns 3.
int32_t FirstPatternIndex(int64_t v, int64_t phase, int64_t size) {
  int64_t t = v - phase;
  if (t < 0) t += ((-t + size - 1) / size) * size;  // whole pattern sizes until t is no longer negative
  const int64_t r = t % size;
  return static_cast<int32_t>(r == 0 ? 0 : size - r);
}

// Resolves the transfer, clips the rectangle to the destination bounds, then runs a single tiled
// row routine over the clipped area inside the BeginTransfer/EndTransfer bracket.
PlatformError PlatformPatternFill(PlatformWorld* destination, const Rect* rect, const Point* phase, uint8_t alphaFlag,
                                  PlatformWorld* pattern, PlatformWorld* maskWorld, const TransferMode* mode) {
  if (!destination || !pattern || !destination->pixelMap || !pattern->pixelMap) return kPlatformErrBadData;
  PixelMap* dst = destination->pixelMap;
  PixelMap* src = pattern->pixelMap;
  ResolvedTransfer transfer;
  PlatformError error = ResolveTransfer(dst, src, maskWorld, mode, alphaFlag, &transfer);
  // A transfer that draws nothing returns here, before BeginTransfer, so no lock is taken and none
  // needs releasing.
  if (error != kPlatformNoError || transfer.drawsNothing) return error;

  error = BeginTransfer(destination, pattern, maskWorld);
  if (error != kPlatformNoError) return error;
  const PixelMap* mask = maskWorld ? maskWorld->pixelMap : nullptr;
  const Rect& d = dst->bounds;
  // A null rect stands for the whole destination.
  Rect r = rect ? *rect : d;
  if (r.top < d.top) r.top = d.top;
  if (r.left < d.left) r.left = d.left;
  if (r.bottom > d.bottom) r.bottom = d.bottom;
  if (r.right > d.right) r.right = d.right;
  const int64_t patH = src->bounds.Height();
  const int64_t patW = src->bounds.Width();
  // An empty clip or an empty pattern draws nothing, but control still reaches EndTransfer to
  // close the bracket.
  if (!Rect::IsEmpty(&r) && patH > 0 && patW > 0) {
    const Point origin = phase ? *phase : Point{0, 0};
    RowTransferArgs args{};
    args.destination = dst;
    args.source = src;
    args.mask = mask;
    args.firstPatternRow = FirstPatternIndex(r.top, origin.y, patH);
    args.firstPatternColumn = FirstPatternIndex(r.left, origin.x, patW);
    args.patternHeight = static_cast<int32_t>(patH);
    args.patternWidth = static_cast<int32_t>(patW);
    args.rows = static_cast<int32_t>(r.Height());
    args.columns = static_cast<int32_t>(r.Width());
    // Offsets are taken from the bounds' top-left in 64-bit arithmetic, because the bounds need
    // not start at zero.
    args.destinationStart = dst->baseAddress + (static_cast<int64_t>(r.top) - d.top) * dst->rowBytes +
                            (static_cast<int64_t>(r.left) - d.left) * dst->bytesPerPixel;
    args.sourceStart = src->baseAddress + static_cast<int64_t>(args.firstPatternRow) * src->rowBytes +
                       static_cast<int64_t>(args.firstPatternColumn) * src->bytesPerPixel;
    if (mask && transfer.ReadsMask()) {
      // The mask is addressed at the pattern's row and column, with one byte per pixel.
      args.maskStart =
          mask->baseAddress + static_cast<int64_t>(args.firstPatternRow) * mask->rowBytes + args.firstPatternColumn;
    }
    if (dst->bytesPerPixel == 1) {
      args.destinationPalette = dst->palette.entries;
      args.destinationInverseTable = dst->inverseTable;
    }
    if (src->bytesPerPixel == 1) args.sourcePalette = src->palette.entries;
    args.value = RowRoutineValue(transfer, mode, src);
    // Each blend kind from 1 up owns three consecutive rule slots; kind 2 with rule 1 lands at
    // kRowSlotTiledBlend+4.
    const int slot = transfer.kind == kTransferCopy ? kRowSlotTiledCopy + CopyRoutineIndex(dst, src, transfer.rule)
                                                    : kRowSlotTiledBlend + 3 * (transfer.kind - 1) + transfer.rule;
    RowRoutineTable[slot](args);
  }
  EndTransfer(destination, pattern, maskWorld);
  return kPlatformNoError;
}
