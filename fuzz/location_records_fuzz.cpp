// Fuzzes the location records: any bytes give no location (a kind that names none), or a still screen, shop,
// script or map location built from its record, with zeros and empty texts past its end; the first byte of a
// second kind of input (odd) instead picks the location history's saved block, which is refused or read back
// the same after writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/record_fuzz_input.h"
#include "game/shell/data/data_stream.h"
#include "game/world/location.h"
#include "game/world/location_history.h"
#include "game/world/screen_location.h"
#include "game/world/shop_location.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void ReadLocation(DataStream& stream) {
  std::unique_ptr<Location> location = CreateLocation(stream);
  if (location == nullptr) return;
  const int16_t kind = location->Kind();
  Check(kind == kLocationKindScreen || kind == kLocationKindShop || kind == kLocationKindScript ||
        kind == kLocationKindMap);
  Check(!location->IsActive());
  if (const auto* screen = dynamic_cast<const ScreenLocation*>(location.get())) {
    Check(screen->Shortcuts() != nullptr && screen->Elements().empty());
  }
}

void ReadHistory(DataStream& stream) {
  std::vector<LocationHistoryEntry> entries;
  if (!LocationHistory::Read(stream, &entries)) {
    Check(entries.empty());
    return;
  }
  DataStream written;
  Check(written.CreateMemory(64));
  // Names and counts read from a block always fit the block's form again.
  Check(LocationHistory::Write(written, entries) == kHistoryBlockWritten);
  written.Seek(0);
  std::vector<LocationHistoryEntry> again;
  Check(LocationHistory::Read(written, &again));
  // The kind and the cells go through 16 bits both ways.
  Check(again == entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadSelectedInput(data, size, [](uint8_t selector, DataStream& stream) {
    if ((selector & 1) == 0) {
      ReadLocation(stream);
    } else {
      ReadHistory(stream);
    }
  });
  return 0;
}
