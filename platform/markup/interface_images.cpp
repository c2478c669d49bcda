// The pictures of a page tree: one cache on the root page, filled by the sections' "PRELOAD" elements one picture
// per idle step, and by the elements' own requests at once.
#include <cstring>

#include "platform/core/clocks.h"
#include "platform/core/file_manager.h"
#include "platform/core/strings.h"
#include "platform/markup/interface_state.h"

using interface_internal::PageCall;
using interface_internal::RootOf;
using interface_internal::State;

namespace {

// Idle compares this against an unsigned tick difference, so the interval still holds when the
// tick count wraps around.
constexpr uint32_t kPreloadInterval = 500;  // milliseconds between two preload steps

// A picture whose name finds nothing (no such file, no such path, a name no file can have) is drawn as none.
bool IsLookupMiss(PlatformError error) {
  // Every code from kPlatformErrFileNotFound up to kPlatformErrBadFileName counts as a miss, so
  // these error codes must stay numbered in that range.
  return error <= kPlatformErrBadFileName && error >= kPlatformErrFileNotFound;
}

// Exact, case-sensitive match on the name; the first entry found wins.
InterfacePreloadEntry* FindEntry(InterfacePage* root, const char* name) {
  for (InterfacePreloadEntry* entry = root->imageCache; entry != nullptr; entry = entry->next) {
    if (std::strcmp(entry->fileName, name) == 0) return entry;
  }
  return nullptr;
}

InterfacePreloadEntry* AddEntry(InterfacePage* root, const char* name) {
  const size_t length = std::strlen(name);
  // The name is stored in place after the entry: length extra bytes on top of the struct, with its
  // terminator fitting in the struct's own fileName space.
  auto* entry = static_cast<InterfacePreloadEntry*>(PlatformNewPointer(sizeof(InterfacePreloadEntry) + length));
  if (entry == nullptr) return nullptr;
  // Only the struct is cleared, so the picture, mask and next link start null; the name bytes are
  // all written by the memcpy.
  PlatformClearBlock(entry, sizeof(InterfacePreloadEntry));
  std::memcpy(entry->fileName, name, length + 1);
  entry->pending = 1;
  // Appended at the tail, so LoadPreloads, which takes the first pending entry, loads pictures in
  // the order they were requested.
  InterfacePreloadEntry** link = &root->imageCache;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return entry;
}

// Loads the entry's picture from the folder: a file that cannot be found leaves the entry without a picture.
PlatformError LoadEntry(FolderRef folder, InterfacePreloadEntry* entry) {
  // Pending is cleared before any step can fail, so a failed load is never tried again and the
  // entry stays without a picture.
  entry->pending = 0;
  entry->timeStamp = PlatformGetSeconds();
  PlatformError error = PlatformGetFileInfo(folder, entry->fileName, nullptr, false);
  if (error != kPlatformNoError) return error;
  PlatformHandle* bytes = nullptr;
  error = PlatformReadFileToHandle(folder, entry->fileName, kMarkupFileLimit, true, &bytes);
  if (error != kPlatformNoError) return error;
  error = PlatformDecodeImage(bytes, &entry->world, &entry->mask, &entry->mode, &entry->info);
  // The file's bytes are freed whether decoding worked or not.
  PlatformHandle::Dispose(bytes);
  return error;
}

}  // namespace

namespace interface_internal {

void FreeImageCache(InterfacePage* page) {
  while (page->imageCache != nullptr) {
    InterfacePreloadEntry* entry = page->imageCache;
    page->imageCache = entry->next;
    if (entry->world != nullptr) PlatformWorld::DisposeSurface(entry->world);
    if (entry->mask != nullptr) PlatformWorld::DisposeSurface(entry->mask);
    PlatformDisposePointer(entry);
  }
}

}  // namespace interface_internal

PlatformError InterfacePage::GetImage(const char* name, PlatformWorld** world, PlatformWorld** mask,
                                      TransferMode* mode, ImageInfo* info) {
  // Outputs are nulled first, so every early return leaves the caller with no picture.
  if (world != nullptr) *world = nullptr;
  if (mask != nullptr) *mask = nullptr;
  // The page comes from the current-page global that SendElementMessage sets around a handler
  // call, so this answers only during an element's message.
  InterfacePage* page = State().currentPage;
  if (page == nullptr || name == nullptr) return kPlatformErrBadData;
  InterfacePage* root = RootOf(page);
  InterfacePreloadEntry* entry = FindEntry(root, name);
  if (entry == nullptr) entry = AddEntry(root, name);
  if (entry == nullptr) return kPlatformErrNoMemory;
  if (entry->pending) {
    PlatformError error = LoadEntry(page->folder, entry);
    // A miss falls through to the file-not-found answer below; any other error returns, and the
    // entry stays loaded as empty.
    if (error != kPlatformNoError && !IsLookupMiss(error)) return error;
  }
  entry->timeStamp = PlatformGetSeconds();
  if (entry->world == nullptr) return kPlatformErrFileNotFound;  // callers draw no picture
  if (world != nullptr) *world = entry->world;
  if (mask != nullptr) *mask = entry->mask;
  if (mode != nullptr) *mode = entry->mode;
  if (info != nullptr) *info = entry->info;
  return kPlatformNoError;
}

void InterfacePage::CollectPreloads(InterfacePage* page) {
  // Only a root page that has a page section collects entries.
  if (page->parent != nullptr || page->sectionElements.page == nullptr) return;  // child pages never preload
  MarkupNode* content = page->sectionElements.page->child;
  for (MarkupNode* node = FindMarkupElement(content, nullptr, "PRELOAD", false); node != nullptr;
       node = FindMarkupElement(content, node, "PRELOAD", true)) {
    const char* source = GetMarkupAttribute(node, "SRC");
    if (source == nullptr || source[0] == '\0') continue;
    // A PRELOAD counts only with a non-empty SRC and an IMG or IMAGE attribute; a name already
    // cached adds nothing.
    if (GetMarkupAttribute(node, "IMG") == nullptr && GetMarkupAttribute(node, "IMAGE") == nullptr) continue;
    if (FindEntry(page, source) == nullptr) AddEntry(page, source);
  }
}

PlatformError InterfacePage::LoadPreloads(InterfacePage* page) {
  InterfacePreloadEntry* entry = page->imageCache;
  while (entry != nullptr && !entry->pending) entry = entry->next;
  if (entry == nullptr) return kPlatformNoError;
  PlatformError error = LoadEntry(page->folder, entry);
  // A miss still returns success, so Idle moves on to the next pending entry at the next step.
  if (IsLookupMiss(error)) {
    char message[256];
    PlatformFormatString(message, sizeof message, "Unable to preload image '%s'", entry->fileName);
    return kPlatformNoError;
  }
  return error;
}

PlatformError InterfacePage::Idle(InterfacePage* page) {
  PageCall call;
  int32_t answer = page->currentSection != nullptr ? interface_internal::Notify(page, kPageIdle, nullptr, nullptr) : 0;
  interface_internal::ForEachElement(
      page, [&](InterfaceElement* element) { SendElementMessage(page, element, kElementIdle, 0, 0); });
  if (page->parent == nullptr && page->imageCache != nullptr && !page->closeRequested) {
    const uint32_t now = PlatformTickCount();
    // For example, last 0xFFFFFF00 and now 0x100 give a difference of 0x200 (512), which is at
    // least 500, so a step runs.
    if (now - page->lastPreloadTime >= kPreloadInterval) {
      page->lastPreloadTime = now;
      PlatformError error = LoadPreloads(page);
      // A non-zero answer from the page's idle notification takes priority; a preload error is
      // reported only when that answer was 0.
      if (answer == 0) answer = error;
    }
  }
  return answer;
}
