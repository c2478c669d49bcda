// The string-keyed dictionary: case folding, duplicates, key characters, bucket counts, attribute lists and
// percent escapes.
#include "platform/core/dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Inserts with both lengths taken by strlen, kind '=' and false as the last argument. The
// duplicate test shows that false appends after existing entries with the same key, while true
// puts the new entry in front.
PlatformError Put(Dictionary* table, const char* key, const char* value) {
  return DictionaryInsert(table, key, static_cast<uint32_t>(std::strlen(key)), value,
                          static_cast<uint32_t>(std::strlen(value)), '=', false);
}

TEST(Dictionary, CaseFoldingFindsWholeKeysOnly) {
  Dictionary* table = NewDictionary(kDictionaryCaseless);
  ASSERT_EQ(Put(table, "ABC", "v"), kPlatformNoError);
  // Every casing of the stored key must find the same value in a caseless table.
  for (const char* probe : {"abc", "Abc", "aBc", "ABC"}) {
    const char* value = DictionaryLookup(table, probe, nullptr);
    ASSERT_NE(value, nullptr) << probe;
    EXPECT_STREQ(value, "v");
  }
  // A prefix of the key or a longer key never matches, so the comparison covers the whole key
  // length and not just the shorter of the two.
  EXPECT_EQ(DictionaryLookup(table, "AB", nullptr), nullptr);
  EXPECT_EQ(DictionaryLookup(table, "ABCD", nullptr), nullptr);
  DisposeDictionary(table);

  // With flags 0 the table compares case, so "key" misses where "Key" hits.
  Dictionary* exact = NewDictionary(0);
  ASSERT_EQ(Put(exact, "Key", "1"), kPlatformNoError);
  EXPECT_EQ(DictionaryLookup(exact, "key", nullptr), nullptr);
  EXPECT_STREQ(DictionaryLookup(exact, "Key", nullptr), "1");
  DisposeDictionary(exact);
}

TEST(Dictionary, DuplicatesAreKeptInOrderOrRefused) {
  Dictionary* many = NewDictionary(0);
  ASSERT_EQ(Put(many, "k", "first"), kPlatformNoError);
  ASSERT_EQ(Put(many, "k", "second"), kPlatformNoError);
  // Inserted with true, so "front" goes before both earlier "k" entries.
  ASSERT_EQ(DictionaryInsert(many, "k", 1, "front", 5, 0, true), kPlatformNoError);
  const char* value = DictionaryLookup(many, "k", nullptr);
  std::vector<std::string> seen;
  // Passing the previous value as the third argument continues the search after that entry. A null
  // value starts the search, and a null result ends it.
  for (; value != nullptr; value = DictionaryLookup(many, "k", value)) seen.push_back(value);
  EXPECT_EQ(seen, (std::vector<std::string>{"front", "first", "second"}));
  DisposeDictionary(many);

  // In a unique table a second insert of the same key is refused, and the first value stays as the
  // only entry.
  Dictionary* unique = NewDictionary(kDictionaryUnique);
  ASSERT_EQ(Put(unique, "k", "first"), kPlatformNoError);
  EXPECT_EQ(Put(unique, "k", "second"), kPlatformErrDuplicateKey);
  EXPECT_STREQ(DictionaryLookup(unique, "k", nullptr), "first");
  EXPECT_EQ(DictionaryLookup(unique, "k", DictionaryLookup(unique, "k", nullptr)), nullptr);
  DisposeDictionary(unique);
}

TEST(Dictionary, KeysAreWordsAndTablesAreListed) {
  Dictionary* plain = NewDictionary(0);
  Dictionary* attributes = NewDictionary(kDictionaryAttributes | kDictionaryLarge);
  // A hyphen or '$' makes a plain key bad data. With kDictionaryAttributes, '$' is accepted.
  EXPECT_EQ(Put(plain, "a-b", "x"), kPlatformErrBadData);
  EXPECT_EQ(Put(plain, "$id", "x"), kPlatformErrBadData);
  EXPECT_EQ(Put(attributes, "$id", "x"), kPlatformNoError);
  // An embedded 0 byte is refused even though the length argument of 3 covers it.
  EXPECT_EQ(DictionaryInsert(plain, "a\0b", 3, "", 0, 0, false), kPlatformErrBadData);
  // Without kDictionaryLarge a table has 23 buckets; with it, 997.
  EXPECT_EQ(plain->bucketCount, 23u);
  EXPECT_EQ(attributes->bucketCount, 997u);
  // kDictionaryAttributes also turns on case folding.
  EXPECT_TRUE(attributes->flags & kDictionaryCaseless);
  EXPECT_TRUE(IsDictionary(plain));
  EXPECT_EQ(DisposeDictionary(plain), kPlatformNoError);
  EXPECT_FALSE(IsDictionary(plain));
  int notATable = 0;
  // Disposing memory that is not a table still reports no error.
  EXPECT_EQ(DisposeDictionary(reinterpret_cast<Dictionary*>(&notATable)), kPlatformNoError);
  DisposeDictionary(attributes);
}

TEST(Dictionary, AttributeListsGiveNamesValuesAndKinds) {
  struct Expected {
    const char* key;
    const char* value;  // null: no entry
    uint8_t kind;
  };
  struct Case {
    const char* text;
    uint32_t flags;
    std::vector<Expected> entries;
  };
  // Worked cases: double or single quotes hold blanks, and an unclosed quote takes the rest of the
  // text. Blanks around '=' are allowed. ">=" gives kind '>' and value "3". A bare name gives kind
  // 0 and an empty value. Percent escapes are decoded: %00 becomes a blank and a short escape is
  // kept. A leading '#' is skipped. A unique table keeps the first duplicate.
  const Case cases[] = {
      {"src=\"a b\" width=10 hidden", 0, {{"src", "a b", '='}, {"width", "10", '='}, {"hidden", "", 0}}},
      {" level>=3 ", kDictionaryAttributes, {{"level", "3", '>'}}},
      {"name = 'quoted value' other", 0, {{"name", "quoted value", '='}, {"other", "", 0}}},
      {"open=\"never closed", 0, {{"open", "never closed", '='}}},
      {"trailing=", 0, {{"trailing", "", '='}}},
      {"pct=x%41y zero=x%00y short=x%4", 0, {{"pct", "xAy", '='}, {"zero", "x y", '='}, {"short", "x%4", '='}}},
      {"a b  c", 0, {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}}},
      // Blanks after the last name end the list: no attribute with an empty name follows.
      {"hidden ", 0, {{"hidden", "", 0}, {"", nullptr, 0}}},
      {"a b \t\r\n", kDictionaryAttributes, {{"a", "", 0}, {"b", "", 0}, {"", nullptr, 0}}},
      {"#junk k=v", 0, {{"junk", "", 0}, {"k", "v", '='}}},
      {"dup=1 dup=2", kDictionaryUnique, {{"dup", "1", '='}}},
      {"", 0, {{"", nullptr, 0}}},
  };
  for (const Case& c : cases) {
    Dictionary* table = NewDictionaryFromList(c.flags, c.text);
    ASSERT_NE(table, nullptr) << c.text;
    size_t count = 0;
    // Counting through the first/next chain catches any entry the expectations do not name.
    for (DictionaryEntry* e = table->first; e != nullptr; e = e->next) ++count;
    size_t expectedCount = 0;
    for (const Expected& e : c.entries) {
      // A null expected value means the key must be absent; such an entry does not add to the
      // count.
      if (e.value == nullptr) {
        EXPECT_EQ(DictionaryLookup(table, e.key, nullptr), nullptr) << c.text << " / " << e.key;
        continue;
      }
      ++expectedCount;
      const char* value = DictionaryLookup(table, e.key, nullptr);
      ASSERT_NE(value, nullptr) << c.text << " / " << e.key;
      EXPECT_STREQ(value, e.value) << c.text << " / " << e.key;
      EXPECT_EQ(DictionaryEntryOf(value)->kind, e.kind) << c.text << " / " << e.key;
    }
    // Equal counts prove the parse made no entries beyond the named ones.
    EXPECT_EQ(count, expectedCount) << c.text;
    DisposeDictionary(table);
  }
}

// A 0 byte inside a handle's text is a byte like others: in a name it makes the key bad (so the list is refused);
// after the separator it starts the value, which holds it.
TEST(Dictionary, AZeroByteInsideTheTextStartsANameOrAValue) {
  struct Case {
    std::string text;
    const char* key;    // null: no list
    std::string value;
  };
  const Case cases[] = {
      {std::string("a \0b=1", 6), nullptr, ""},
      {std::string("a \0", 3), nullptr, ""},
      {std::string("a=\0x", 4), "a", std::string("\0x", 2)},
  };
  for (const Case& c : cases) {
    // The explicit size keeps the embedded 0 bytes in the handle.
    PlatformHandle* handle = PlatformHandle::FromBytes(c.text.data(), static_cast<uint32_t>(c.text.size()));
    ASSERT_NE(handle, nullptr);
    Dictionary* table = DictionaryParseAttributes(0, handle);
    // The handle is disposed before the lookups, so the table's keys and values do not depend on
    // it.
    PlatformHandle::Dispose(handle);
    if (c.key == nullptr) {
      EXPECT_EQ(table, nullptr) << c.text.size();
      continue;
    }
    ASSERT_NE(table, nullptr) << c.text.size();
    const char* value = DictionaryLookup(table, c.key, nullptr);
    ASSERT_NE(value, nullptr);
    const DictionaryEntry* entry = DictionaryEntryOf(value);
    // The stored length is used because the value itself holds a 0 byte.
    EXPECT_EQ(std::string(value, entry->valueLength), c.value);
    EXPECT_EQ(entry->kind, '=');
    EXPECT_EQ(table->first, table->last);  // the only entry
    DisposeDictionary(table);
  }
}

TEST(Dictionary, PercentEscapesShrinkTheHandle) {
  struct Case {
    const char* in;
    const char* out;
  };
  // "%zz" is not an escape and stays, while "%4a" decodes with a lowercase digit. In "%%41" the
  // first '%' is kept and "%41" is decoded.
  const Case cases[] = {{"x%41y", "xAy"}, {"x%00y", "x y"}, {"x%4", "x%4"}, {"%zz%4a", "%zzJ"}, {"%%41", "%A"}};
  for (const Case& c : cases) {
    PlatformHandle* handle = PlatformHandle::FromBytes(c.in, static_cast<uint32_t>(std::strlen(c.in)));
    ASSERT_EQ(DecodePercentEscapes(handle), kPlatformNoError);
    // The handle's size drops to the decoded length.
    EXPECT_EQ(std::string(static_cast<char*>(handle->data), handle->size), c.out) << c.in;
    PlatformHandle::Dispose(handle);
  }
}

}  // namespace
