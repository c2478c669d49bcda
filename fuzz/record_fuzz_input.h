// Shared by the fuzz targets of the scenario's records: an input's first byte picks what the rest is, which is
// read through a memory DataStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/shell/data/data_stream.h"
#include "game/shell/data/mem_handle.h"

// Calls read(first byte, stream over the other bytes) for an input of 1 byte to 64 KiB.
template <typename Read>
void ReadSelectedInput(const uint8_t* data, size_t size, Read read) {
  if (size < 1 || size > (1u << 16)) return;
  DataStream stream;
  MemHandle block;
  if (size > 1) {
    if (!block.Allocate(size - 1)) return;
    std::memcpy(block.Lock(), data + 1, size - 1);
    block.Unlock();
  }
  stream.AttachMemory(block, true);
  read(data[0], stream);
}
