// The string-keyed dictionary and the attribute-list parser.
#include "platform/core/dictionary.h"

#include <cstring>
#include <initializer_list>

#include "platform/core/strings.h"

namespace {

// Each byte's class is a bit, so a table's keyMask can accept several classes at once; '$' is a
// name character only in tables whose mask includes kClassExtraName.
constexpr uint8_t kClassExtraName = 1;
constexpr uint8_t kClassName = 2;
constexpr uint8_t kClassBlank = 4;
constexpr uint8_t kClassOperator = 8;

struct CharacterClasses {
  uint8_t of[256];
  // Runs at compile time; every byte not set here stays 0, a class no mask or test matches, so the
  // parser treats it as a blank.
  constexpr CharacterClasses() : of() {
    for (int c = '0'; c <= '9'; ++c) of[c] = kClassName;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = kClassName;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = kClassName;
    of[static_cast<uint8_t>('_')] = kClassName;
    of[static_cast<uint8_t>('$')] = kClassExtraName;
    for (char c : {' ', '\t', '\n', '\r'}) of[static_cast<uint8_t>(c)] = kClassBlank;
    for (char c : {'!', ':', '<', '=', '>', '~'}) of[static_cast<uint8_t>(c)] = kClassOperator;
  }
};
constexpr CharacterClasses kClasses;

uint8_t ClassOf(char c) { return kClasses.of[static_cast<uint8_t>(c)]; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Shifts the hash left two bits, folds its top three bits back in and XORs the byte: Mix(0,'A') is
// 65, then Mix(65,'B') is 260^66, which is 326.
uint32_t Mix(uint32_t h, char c) { return (h >> 29) ^ (h << 2) ^ static_cast<uint8_t>(c); }

uint32_t HashExact(const char* key, size_t length) {
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) h = Mix(h, key[i]);
  return h;
}

// Caseless tables hash the upper-cased key, so "ab" and "AB" land in the same bucket.
uint32_t HashFolded(const char* key, size_t length) {
  uint32_t h = 0;
  for (size_t i = 0; i < length; ++i) h = Mix(h, Upper(key[i]));
  return h;
}

bool EqualExact(const char* stored, const char* probe, size_t length) {
  return std::strlen(stored) == length && std::memcmp(stored, probe, length) == 0;
}

// The stored key is already upper case (DictionaryInsert folds it), so only the probe is folded; a
// stored key longer or shorter than length fails on its terminator.
bool EqualFolded(const char* stored, const char* probe, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (stored[i] == '\0' || stored[i] != Upper(probe[i])) return false;
  }
  return stored[length] == '\0';
}

// Every live table, newest first, so IsDictionary can check a pointer by walking the list.
Dictionary* firstTable = nullptr;

constexpr size_t kValueOffset = offsetof(DictionaryEntry, value);

// Valid only for a pointer that lookup returned: the value bytes sit at kValueOffset inside their
// entry's block.
DictionaryEntry* EntryOfValue(const char* value) {
  return reinterpret_cast<DictionaryEntry*>(const_cast<char*>(value) - kValueOffset);
}

// Returns a reference so DictionaryInsert can relink the bucket's head in place.
DictionaryEntry*& Bucket(Dictionary* table, const char* key, size_t length) {
  return table->buckets[table->hash(key, length) % table->bucketCount];
}

bool IsHexDigit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// OR-ing 0x20 lower-cases a letter, so 'B' and 'b' both give 11; the caller has already checked
// that c is a hex digit.
uint8_t HexValue(uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

Dictionary* NewDictionary(uint32_t flags) {
  // Attribute tables are always caseless, whatever the caller passed.
  if (flags & kDictionaryAttributes) flags |= kDictionaryCaseless;
  uint32_t buckets = (flags & kDictionaryLarge) ? 997 : 23;
  // The bucket array runs on past the header, inside the same zeroed block.
  size_t bytes = offsetof(Dictionary, buckets) + sizeof(DictionaryEntry*) * buckets;
  auto* table = static_cast<Dictionary*>(PlatformNewPointer(bytes));
  if (table == nullptr) return nullptr;
  PlatformClearBlock(table, bytes);
  table->bucketCount = buckets;
  table->flags = flags;
  bool folded = flags & kDictionaryCaseless;
  table->hash = folded ? HashFolded : HashExact;
  table->equal = folded ? EqualFolded : EqualExact;
  table->keyMask = (flags & kDictionaryAttributes) ? (kClassName | kClassExtraName) : kClassName;
  table->next = firstTable;
  firstTable = table;
  return table;
}

bool IsDictionary(const void* pointer) {
  for (Dictionary* table = firstTable; table != nullptr; table = table->next) {
    if (table == pointer) return true;
  }
  return false;
}

// A table not in the list, null included, is left alone and still reports no error, so failure
// paths can call this with whatever NewDictionary returned.
PlatformError DisposeDictionary(Dictionary* table) {
  for (Dictionary** link = &firstTable; *link != nullptr; link = &(*link)->next) {
    if (*link != table) continue;
    *link = table->next;
    for (DictionaryEntry* entry = table->first; entry != nullptr;) {
      DictionaryEntry* next = entry->next;
      PlatformDisposePointer(entry);
      entry = next;
    }
    PlatformDisposePointer(table);
    break;
  }
  return kPlatformNoError;
}

PlatformError DictionaryInsert(Dictionary* table, const char* key, uint32_t keyLength, const void* value,
                               uint32_t valueLength, uint8_t kind, bool atFront) {
  if (atFront) {
    table->cursor[0] = 0;
    table->cursor[1] = 0;
  }
  // Rejects the whole entry, before allocating, if any key byte is 0 or outside the table's key
  // classes.
  for (uint32_t i = 0; i < keyLength; ++i) {
    if (key[i] == '\0' || !(ClassOf(key[i]) & table->keyMask)) return kPlatformErrBadData;
  }
  // Rounds valueLength plus one terminator byte up to a multiple of 4: a 5-byte value takes 8
  // bytes, an empty one 4, so the key that follows starts aligned.
  size_t valueArea = (size_t{valueLength} + 4) & ~size_t{3};
  size_t bytes = kValueOffset + valueArea + keyLength + 1;
  auto* entry = static_cast<DictionaryEntry*>(PlatformNewPointer(bytes));
  if (entry == nullptr) return kPlatformErrNoMemory;
  // Only the header fields before the value are zeroed; the value, its terminator and the key are
  // all written below.
  PlatformClearBlock(entry, kValueOffset);
  // The value and key run on past the declared field, inside this block.
  char* valueBytes = reinterpret_cast<char*>(entry) + kValueOffset;
  if (valueLength != 0) PlatformMoveBlock(valueBytes, value, valueLength);
  valueBytes[valueLength] = '\0';
  entry->key = valueBytes + valueArea;
  bool folded = table->flags & kDictionaryCaseless;
  for (uint32_t i = 0; i < keyLength; ++i) entry->key[i] = folded ? Upper(key[i]) : key[i];
  entry->key[keyLength] = '\0';
  entry->keyLength = keyLength;
  entry->valueLength = valueLength;
  entry->kind = kind;
  // The bucket comes from the stored, already folded key, so it matches what lookups hash.
  DictionaryEntry*& bucket = Bucket(table, entry->key, keyLength);
  // Only unique tables check for an equal key; others keep duplicates along the chain, where
  // lookup finds them in chain order.
  if (table->flags & kDictionaryUnique) {
    for (DictionaryEntry* other = bucket; other != nullptr; other = other->chain) {
      if (table->equal(other->key, entry->key, keyLength)) {
        PlatformDisposePointer(entry);
        return kPlatformErrDuplicateKey;
      }
    }
  }
  // A front insert goes ahead of the bucket chain and the table's order list; otherwise the entry
  // goes last in both.
  if (atFront) {
    entry->chain = bucket;
    bucket = entry;
    entry->next = table->first;
    if (table->first != nullptr) table->first->previous = entry;
    table->first = entry;
    if (table->last == nullptr) table->last = entry;
  } else {
    DictionaryEntry** link = &bucket;
    while (*link != nullptr) link = &(*link)->chain;
    *link = entry;
    entry->previous = table->last;
    if (table->last != nullptr) table->last->next = entry;
    table->last = entry;
    if (table->first == nullptr) table->first = entry;
  }
  return kPlatformNoError;
}

PlatformError DictionaryInsertParam(Dictionary* table, const char* key, const void* value, uint32_t valueLength) {
  return DictionaryInsert(table, key, PlatformStringLength(key), value, valueLength,
                          valueLength != 0 ? '=' : 0, false);
}

const char* DictionaryLookup(Dictionary* table, const char* key, const char* previous) {
  size_t length = std::strlen(key);
  // With previous, the search resumes after that entry along its bucket chain without hashing
  // again, so repeated calls step through every entry with an equal key.
  DictionaryEntry* entry = previous != nullptr ? EntryOfValue(previous)->chain : Bucket(table, key, length);
  for (; entry != nullptr; entry = entry->chain) {
    if (table->equal(entry->key, key, length)) return entry->value;
  }
  return nullptr;
}

const DictionaryEntry* DictionaryEntryOf(const char* value) { return EntryOfValue(value); }

PlatformError DecodePercentEscapes(PlatformHandle* handle) {
  auto* bytes = static_cast<uint8_t*>(handle->data);
  uint32_t size = handle->size;
  // Decodes in place, so "a%41b" becomes "aAb" and the size drops from 5 to 3; j then moves past
  // the decoded byte, so "%2541" yields "%41", not "A".
  for (uint32_t j = 0; j + 2 < size; ++j) {
    if (bytes[j] != '%' || !IsHexDigit(bytes[j + 1]) || !IsHexDigit(bytes[j + 2])) continue;
    uint8_t value = static_cast<uint8_t>(HexValue(bytes[j + 1]) * 16 + HexValue(bytes[j + 2]));
    bytes[j] = value == 0 ? ' ' : value;  // a decoded 0 would end the text early
    PlatformMoveBlock(bytes + j + 1, bytes + j + 3, size - j - 3);
    size -= 2;
  }
  // The handle is resized only when at least one escape was decoded.
  return size == handle->size ? kPlatformNoError : PlatformHandle::SetSize(handle, size);
}

Dictionary* NewDictionaryFromList(uint32_t flags, const char* text) {
  PlatformHandle* handle = PlatformHandle::FromBytes(text, PlatformStringLength(text));
  if (handle == nullptr) return nullptr;
  Dictionary* table = DictionaryParseAttributes(flags, handle);
  PlatformHandle::Dispose(handle);
  return table;
}

namespace {

// Scans an attribute list: names, separators ("=", or an operator with the attribute syntax), bare and quoted
// values. A byte that fits nowhere counts as a blank.
class AttributeParser {
 public:
  AttributeParser(Dictionary* table, const char* text, uint32_t size) : table_(table), text_(text), size_(size) {}

  // Steps once more past the end with a 0 byte, so a bare or quoted value still open at the end is
  // closed by that step.
  bool Run() {
    for (uint32_t pos = 0; pos <= size_; ++pos) {
      char c = pos < size_ ? text_[pos] : '\0';
      if (!Step(pos, c)) return false;
    }
    // States 1 to 4 still hold a name: "a=" at the end adds a with kind '=' and no value.
    if (state_ >= 1 && state_ <= 4) return AddName(separator_);  // a name left without a value
    return true;
  }

 private:
  bool IsName(char c) const { return c != '\0' && (ClassOf(c) & table_->keyMask); }
  bool IsBlank(char c) const { return ClassOf(c) & kClassBlank; }
  bool IsSeparator(char c) const {
    return c == '=' || ((table_->flags & kDictionaryAttributes) && (ClassOf(c) & kClassOperator));
  }
  static bool IsQuote(char c) { return c == '"' || c == '\'' || c == '`'; }

  // States: 0 between attributes, 1 in a name, 2 after a name, 3 just after a separator, 4 blanks
  // after it, 5 a bare value, 6 a quoted value.
  bool Step(uint32_t pos, char c) {
    switch (state_) {
      case 0:
        if (IsName(c)) StartName(pos);
        return true;
      case 1:
        if (IsName(c)) return true;
        // A 0 byte leaves the parser in the name; if the name continues past it, its key holds the
        // 0 and the insert refuses it, failing the parse.
        if (c == '\0') {
          nameEnd_ = pos;
          return true;
        }
        nameEnd_ = pos;
        // Only the first separator byte is kept as the entry's kind: in "a<=5" the '=' is skipped
        // in state 3, so the kind is '<'.
        if (IsSeparator(c)) {
          separator_ = static_cast<uint8_t>(c);
          state_ = 3;
        } else {
          separator_ = 0;
          state_ = 2;
        }
        return true;
      case 2:
        if (IsSeparator(c)) {
          separator_ = static_cast<uint8_t>(c);
          state_ = 3;
        } else if (IsName(c) || c == '\0') {
          if (!AddName(0)) return false;
          state_ = 0;
          // A 0 byte inside the text starts a name as a name character does (a name holding it is refused); the
          // end of the text starts none: "hidden " would otherwise hold a second attribute, with an empty name that
          // the list never wrote.
          if (pos < size_) StartName(pos);
        }
        return true;
      case 3:
        if (c == '=') return true;
        // An operator or blank after the separator moves to state 4, where the next non-blank
        // byte, even an operator, starts the value.
        if (IsBlank(c) || (ClassOf(c) & kClassOperator)) {
          state_ = 4;
          return true;
        }
        StartValue(pos, c);
        return true;
      case 4:
        if (c != '\0' && !IsBlank(c)) StartValue(pos, c);
        return true;
      case 5:
        if (c == '\0' || IsBlank(c)) return EndValue(pos);
        return true;
      default:
        // Ends at the matching quote or a 0 byte; the value excludes the quotes, and the next byte
        // is scanned from state 0.
        if (c == '\0' || c == quote_) return EndValue(pos);
        return true;
    }
  }

  void StartName(uint32_t pos) {
    nameStart_ = pos;
    nameEnd_ = pos;
    separator_ = 0;
    state_ = 1;
  }

  // A 0 byte inside the text starts a value like any other byte; at the end of the text the name is added
  // without a value.
  void StartValue(uint32_t pos, char c) {
    if (pos == size_) return;
    if (IsQuote(c)) {
      quote_ = c;
      valueStart_ = pos + 1;
      state_ = 6;
    } else {
      valueStart_ = pos;
      state_ = 5;
    }
  }

  bool AddName(uint8_t kind) { return Insert(nullptr, 0, kind); }

  bool EndValue(uint32_t pos) {
    state_ = 0;
    // The value is copied so its escapes can be decoded without changing the caller's text.
    PlatformHandle* scratch = PlatformHandle::FromBytes(text_ + valueStart_, pos - valueStart_);
    if (scratch == nullptr) return false;
    bool done = DecodePercentEscapes(scratch) == kPlatformNoError &&
                Insert(static_cast<const char*>(scratch->data), scratch->size, separator_);
    PlatformHandle::Dispose(scratch);
    return done;
  }

  bool Insert(const char* value, uint32_t length, uint8_t kind) {
    PlatformError error = DictionaryInsert(table_, text_ + nameStart_, nameEnd_ - nameStart_, value, length, kind,
                                           false);
    // A duplicate key in a unique table is not a failure: the first occurrence stays and parsing
    // goes on.
    return error == kPlatformNoError || error == kPlatformErrDuplicateKey;
  }

  Dictionary* table_;
  const char* text_;
  uint32_t size_;
  int state_ = 0;
  uint32_t nameStart_ = 0;
  uint32_t nameEnd_ = 0;
  uint32_t valueStart_ = 0;
  uint8_t separator_ = 0;
  char quote_ = '"';
};

}  // namespace

Dictionary* DictionaryParseAttributes(uint32_t flags, PlatformHandle* handle) {
  Dictionary* table = NewDictionary(flags);
  if (table == nullptr || handle == nullptr) {
    DisposeDictionary(table);
    return nullptr;
  }
  // Locked for the whole parse, since the parser keeps a raw pointer into the handle's data; the
  // earlier lock state is restored after.
  uint8_t wasLocked = PlatformHandle::SetLocked(handle, 1);
  AttributeParser parser(table, static_cast<const char*>(handle->data), handle->size);
  bool done = parser.Run();
  PlatformHandle::SetLocked(handle, wasLocked);
  if (!done) {
    DisposeDictionary(table);
    return nullptr;
  }
  return table;
}
