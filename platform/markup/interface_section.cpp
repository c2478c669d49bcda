// The shown section: building it (parameters first, then a live element for every handled tag), taking it down,
// replacing a parameter's content, and the calls that reach elements by their position.
#include <cstring>

#include "platform/markup/interface_state.h"

using interface_internal::ElementAt;
using interface_internal::ForEachElement;
using interface_internal::PageCall;
using interface_internal::RootOf;
using interface_internal::State;

namespace {

// Parameter values substitute into parameters this many levels deep at most.
constexpr int kParameterNesting = 8;

// Both spellings count, and IsMarkupElement already answers false for a null node, so the walks
// can pass any node.
bool IsParameter(const MarkupNode* node) {
  return IsMarkupElement(node) && (std::strcmp(node->name, "PARAMETER") == 0 || std::strcmp(node->name, "PARAM") == 0);
}

// Whether the node lies inside the ancestor (not the ancestor itself).
bool IsInside(const MarkupNode* node, const MarkupNode* ancestor) {
  // The walk starts at the parent, so a node is never inside itself, and a null node is inside
  // nothing.
  for (const MarkupNode* at = node != nullptr ? node->parent : nullptr; at != nullptr; at = at->parent) {
    if (at == ancestor) return true;
  }
  return false;
}

// A parameter takes a value unless a parameter of the same name encloses it (its value brought it back) or it
// lies kParameterNesting parameters deep: a value naming itself would be substituted for ever, and values that
// each hold two parameters of the next name would double the page at every level until memory runs out.
bool MayTakeValue(const MarkupNode* parameter, const char* name) {
  // Only enclosing parameters are counted. With kParameterNesting 8, a parameter under seven
  // enclosing parameters still takes its value; at the eighth, ++depth reaches 8 and it is
  // refused.
  int depth = 0;
  for (const MarkupNode* at = parameter->parent; at != nullptr; at = at->parent) {
    if (!IsParameter(at)) continue;
    // GetMarkupAttribute takes a non-const node; it only reads it here.
    const char* outer = GetMarkupAttribute(const_cast<MarkupNode*>(at), "NAME");
    if (outer != nullptr && std::strcmp(outer, name) == 0) return false;
    if (++depth >= kParameterNesting) return false;
  }
  return true;
}

InterfaceParameter* NewParameter(InterfacePage* page, MarkupNode* node) {
  auto* parameter = static_cast<InterfaceParameter*>(PlatformNewPointer(sizeof(InterfaceParameter)));
  if (parameter == nullptr) return nullptr;
  parameter->next = nullptr;
  parameter->owner = page;
  parameter->node = node;
  return parameter;
}

// Adds a parameter entry for every "PARAMETER" or "PARAM" element of the walk from root, after `after` (at the
// end when null).
PlatformError AddParameters(InterfacePage* page, MarkupNode* root, InterfaceParameter* after) {
  // link is the slot the next new entry goes into. Entries after `after` follow it directly,
  // because the new content sits inside after's node and so comes right after it in document
  // order.
  InterfaceParameter** link = after != nullptr ? &after->next : &page->sectionElements.parameters;
  if (after == nullptr) {
    while (*link != nullptr) link = &(*link)->next;
  }
  for (MarkupNode* node = root; node != nullptr; node = NextMarkupNode(root, node)) {
    if (!IsParameter(node)) continue;
    InterfaceParameter* parameter = NewParameter(page, node);
    // Entries linked before a failed allocation stay in the list and go when the section is taken
    // down.
    if (parameter == nullptr) return kPlatformErrNoMemory;
    // Splicing in and then advancing link keeps the new entries in walk order before whatever
    // followed the slot.
    parameter->next = *link;
    *link = parameter;
    link = &parameter->next;
  }
  return kPlatformNoError;
}

// Makes a live element of every handled tag of the walk from root (the content of a handled tag is its own).
void AddElements(InterfacePage* page, MarkupNode* root) {
  // After a handled tag, the walk resumes past its last descendant, so nothing inside that tag's
  // content becomes an element of its own.
  for (MarkupNode* node = root; node != nullptr;) {
    if (IsMarkupElement(node) && InterfaceSystem::FindTag(page, node->name) != nullptr) {
      // A tag whose element fails to be made is left out; the rest of the section still shows.
      InterfacePage::AddElement(page, &page->sectionElements, node, false, false);
      node = NextMarkupNode(root, LastMarkupDescendant(root, node));
    } else {
      node = NextMarkupNode(root, node);
    }
  }
}

PlatformError CheckIndex(InterfacePage* page, int32_t n, InterfaceElement** element) {
  // A negative index and an index past the last element fail with different codes:
  // kPlatformErrListFull for the first, kPlatformErrBadReference when ElementAt finds nothing.
  if (n < 0) return kPlatformErrListFull;
  *element = ElementAt(page, n);
  return *element == nullptr ? kPlatformErrBadReference : kPlatformNoError;
}

Rect Grown(const Rect& rect) {
  Rect grown = rect;
  // The rectangle inset by -4 both ways, used for the areas invalidated around an element's old
  // and new places.
  Rect::Inset(&grown, -4, -4);
  return grown;
}

}  // namespace

// Parameters are filled before any element is made, so elements are built from the substituted
// content. SetParameterText links the entries of a value's own parameters right after the one it
// filled. The loop's n therefore reaches them next and nested values get substituted too, limited
// by MayTakeValue.
PlatformError InterfacePage::BuildSection(InterfacePage* page, InterfaceSection* section) {
  PageCall call;
  InterfaceSectionElements& elements = page->sectionElements;
  elements.page = section->page;
  MarkupNode* content = section->page->child;
  PlatformError error = AddParameters(page, content, nullptr);
  int32_t n = 0;
  for (InterfaceParameter* parameter = elements.parameters; parameter != nullptr && error == kPlatformNoError;
       parameter = parameter->next, ++n) {
    const char* name = GetMarkupAttribute(parameter->node, "NAME");
    if (name == nullptr || !MayTakeValue(parameter->node, name)) continue;
    // The page's own values come first; the global parameters are asked only for names the page
    // does not have.
    const char* value = page->variables != nullptr ? DictionaryLookup(page->variables, name, nullptr) : nullptr;
    if (value == nullptr && State().parameters != nullptr) value = DictionaryLookup(State().parameters, name, nullptr);
    if (value != nullptr) error = SetParameterText(page, n, value);
  }
  // On an error no elements exist yet; the parameter entries stay until RemoveSectionElements.
  if (error != kPlatformNoError) return error;
  AddElements(page, section->page->child);
  // The pages of one tree share the root's focus order, so the root's order is the one rebuilt.
  return RebuildFocusOrder(RootOf(page), nullptr);
}

void InterfacePage::RemoveSectionElements(InterfacePage* page) {
  PageCall call;
  InterfaceFocus* focus = page->focus;
  // The focus is taken off first so that no focus record points at an element being taken down.
  if (focus != nullptr && focus->page == page && focus->element != nullptr) SetFocus(page, nullptr, nullptr, false);
  page->pendingFocusWindow = nullptr;
  InterfaceSectionElements& elements = page->sectionElements;
  while (elements.elements != nullptr) {
    InterfaceElement* element = elements.elements;
    SendElementMessage(page, element, kElementDetach, 0, 0);
    SendElementMessage(page, element, kElementDispose, 0, 0);
    // An element that owns its node takes the node and its subtree out of the document with it.
    if (element->ownsNode) page->document = DetachMarkupNode(page->document, element->node, true, true);
    elements.elements = element->next;
    PlatformHandle::Dispose(element->content);
    PlatformHandle::Dispose(element->instanceData);
    // The record itself is kept on State().removedElements with the removed flag set. Code still
    // holding the pointer, such as SetElementRect after a handler ran, can check the flag.
    element->removed = 1;
    State().removedElements.push_back(element);
  }
  while (elements.parameters != nullptr) {
    InterfaceParameter* next = elements.parameters->next;
    PlatformDisposePointer(elements.parameters);
    elements.parameters = next;
  }
  elements.page = nullptr;
  // A child page rebuilds the shared order on its root; a root page, or a page without a focus
  // record, just empties its own list.
  if (page->focus != nullptr && page->focus->rootPage != nullptr && page->focus->rootPage != page) {
    RebuildFocusOrder(page->focus->rootPage, nullptr);
  } else if (page->focusOrder != nullptr) {
    PlatformHandle::SetSize(page->focusOrder, 0);
  }
}

// n counts parameter entries in document order, starting at 0.
PlatformError InterfacePage::SetParameterText(InterfacePage* page, int32_t n, const char* markup) {
  if (!IsOpen(page)) return kPlatformErrBadData;
  InterfaceParameter* entry = page->sectionElements.parameters;
  for (int32_t i = 0; entry != nullptr && i < n; ++i) entry = entry->next;
  // For a negative n the loop never runs and entry is the head, so n is tested here as well.
  if (n < 0 || entry == nullptr) return kPlatformErrBadReference;
  PageCall call;
  interface_internal::SuspendDrawing(page);
  MarkupNode* owner = entry->node;
  // The live elements made from the old content go first: freeing their nodes under them would leave each
  // element pointing at freed memory. The new content gets no elements of its own until the section is shown again.
  if (page->currentSection != nullptr) {
    ForEachElement(page, [&](InterfaceElement* element) {
      if (IsInside(element->node, owner)) RemoveElement(page, &page->sectionElements, element);
    });
  }
  // A parameter's nested parameters follow it in document order, so only the entries after it need
  // to be checked and dropped.
  for (InterfaceParameter** link = &entry->next; *link != nullptr;) {
    if (IsInside((*link)->node, owner)) {
      InterfaceParameter* gone = *link;
      *link = gone->next;
      PlatformDisposePointer(gone);
    } else {
      link = &(*link)->next;
    }
  }
  MarkupNode* old = owner->child;
  owner->child = nullptr;
  // The old content is freed before the new text is parsed, so a failed parse leaves the parameter
  // holding only what ParseMarkup returned, possibly nothing.
  FreeMarkupTree(old);
  PlatformError error = kPlatformNoError;
  // A null markup reads as an empty text.
  PlatformHandle* text = PlatformHandle::FromBytes(markup != nullptr ? markup : "",
                                                   markup != nullptr ? static_cast<uint32_t>(std::strlen(markup)) : 0);
  MarkupNode* fresh = nullptr;
  if (text == nullptr) {
    error = kPlatformErrNoMemory;
  } else {
    // "SCRIPT" keeps its content raw, and "LI", "BR" and "P" are always empty elements.
    error = ParseMarkup(text, "SCRIPT", "LI BR P", nullptr, &fresh);
    PlatformHandle::Dispose(text);
  }
  if (error == kPlatformNoError) error = AddParameters(page, fresh, entry);
  if (fresh != nullptr) LinkMarkupNode(&page->document, owner, fresh, false);
  // Renumbering runs even when nothing was linked, since freeing the old content left gaps in the
  // preorder numbers.
  NumberMarkupNodes(page->document, 1);
  interface_internal::ResumeDrawing(page);
  page->needsRefresh = 1;
  PlatformError refresh = RefreshWindow(page);
  // The parse or parameter error wins over a refresh error.
  return error != kPlatformNoError ? error : refresh;
}

// A page that is not open counts 0 elements.
int32_t InterfacePage::GetElementCount(InterfacePage* page) {
  int32_t count = 0;
  if (IsOpen(page)) ForEachElement(page, [&](InterfaceElement*) { ++count; });
  return count;
}

PlatformError InterfacePage::GetElementRect(InterfacePage* page, int32_t n, Rect* rect) {
  InterfaceElement* element = nullptr;
  PlatformError error = CheckIndex(page, n, &element);
  if (error == kPlatformNoError) *rect = element->rect;
  return error;
}

PlatformError InterfacePage::GetElementEnabled(InterfacePage* page, int32_t n, uint8_t* enabled) {
  InterfaceElement* element = nullptr;
  PlatformError error = CheckIndex(page, n, &element);
  if (error != kPlatformNoError) return error;
  PageCall call;
  *enabled = 0;
  return SendElementMessage(page, element, kElementGetEnabled, 0, reinterpret_cast<intptr_t>(enabled));
}

PlatformError InterfacePage::SetElementRect(InterfacePage* page, int32_t n, const Rect* rect) {
  InterfaceElement* element = nullptr;
  PlatformError error = CheckIndex(page, n, &element);
  if (error != kPlatformNoError) return error;
  PageCall call;
  interface_internal::SuspendDrawing(page);
  interface_internal::InvalidateArea(page, Grown(element->rect));
  interface_internal::InvalidateArea(page, Grown(*rect));
  error = SendElementMessage(page, element, kElementSetRect, reinterpret_cast<intptr_t>(rect), 0);
  // A handler may remove its element during kElementSetRect; the rectangle is stored only if the
  // element survived.
  if (!element->removed) element->rect = *rect;
  interface_internal::ResumeDrawing(page);
  PlatformError refresh = RefreshWindow(page);
  return error != kPlatformNoError ? error : refresh;
}

PlatformError InterfacePage::SetElementEnabled(InterfacePage* page, int32_t n, bool enabled) {
  InterfaceElement* element = nullptr;
  PlatformError error = CheckIndex(page, n, &element);
  if (error != kPlatformNoError) return error;
  PageCall call;
  interface_internal::InvalidateArea(page, Grown(element->rect));
  // The focus leaves a disabled element before it is told, moving on past that element.
  if (!enabled && page->focus != nullptr && page->focus->element == element) {
    MoveFocus(page, true, nullptr, element, nullptr);
  }
  error = SendElementMessage(page, element, kElementSetEnabled, enabled ? 1 : 0, 0);
  if (!element->removed) {
    // The element's content handle is refilled with its focus windows, which RebuildFocusOrder
    // then gathers into the root's order.
    PlatformHandle::SetSize(element->content, 0);
    SendElementMessage(page, element, kElementFillFocusOrder, 0, reinterpret_cast<intptr_t>(element->content));
  }
  RebuildFocusOrder(RootOf(page), nullptr);
  // Enabling an element when nothing holds the focus gives the focus to the first window in order.
  if (enabled && page->focus != nullptr && page->focus->element == nullptr) {
    MoveFocus(page, true, nullptr, nullptr, nullptr);
  }
  PlatformError refresh = RefreshWindow(page);
  return error != kPlatformNoError ? error : refresh;
}

PlatformError InterfacePage::MoveTo(InterfacePage* page, const Rect* rect) {
  if (!IsOpen(page) || rect == nullptr) return kPlatformErrBadData;
  PageCall call;
  // The shift comes from the top-left corners: an area moved from left 10 to left 30 gives dx 20,
  // and every element moves 20 to the right.
  const int32_t dx = rect->left - page->area.left, dy = rect->top - page->area.top;
  PlatformError error = kPlatformNoError;
  if (dx != 0 || dy != 0) {
    const int32_t count = GetElementCount(page);
    for (int32_t n = 0; n < count; ++n) {
      InterfaceElement* element = ElementAt(page, n);
      // The list can shrink while elements are moved, because a handler may remove an element; the
      // loop stops there.
      if (element == nullptr) break;
      Rect moved = element->rect;
      Rect::Offset(&moved, dx, dy);
      PlatformError moveError = SetElementRect(page, n, &moved);
      // The first error is kept, but the remaining elements are still moved.
      if (error == kPlatformNoError) error = moveError;
    }
  }
  // The area takes the new rectangle, size included, even when moving an element failed.
  page->area = *rect;
  return error;
}

// Each element is set again to the enabled state it reports, after the page's flags are changed.
// An element that cannot report is skipped, and the first error of a setting is returned.
PlatformError InterfacePage::SetActive(InterfacePage* page, bool active, bool enabled) {
  if (!IsOpen(page)) return kPlatformErrBadData;
  PageCall call;
  page->active = active ? 1 : 0;
  page->enabled = enabled ? 1 : 0;
  const int32_t count = GetElementCount(page);
  PlatformError error = kPlatformNoError;
  for (int32_t n = 0; n < count; ++n) {
    uint8_t flag = 0;
    if (GetElementEnabled(page, n, &flag) != kPlatformNoError) continue;
    PlatformError setError = SetElementEnabled(page, n, flag != 0);
    if (error == kPlatformNoError) error = setError;
  }
  return error;
}
