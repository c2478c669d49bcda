// The markup tree: linking and detaching with renumbering, walks and their scope, element and attribute
// queries, text styles, and the section index.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "markup_dump.h"
#include "platform/markup/markup_page_index.h"

namespace {

using markup_test::Dump;
using markup_test::ExpectConsistent;
using markup_test::Parse;
using markup_test::Parsed;

// Makes a bare element node whose name length comes from strlen; the caller owns it until it is
// linked into a tree or freed.
MarkupNode* Element(const char* name) { return MakeMarkupNode(kMarkupElement, name, static_cast<uint32_t>(strlen(name))); }

TEST(MarkupTree, LinkingPlacesChainsAndRenumbers) {
  MarkupNode* root = nullptr;
  // With an empty tree and no parent, the first linked node becomes the root that is written back
  // through the pointer.
  MarkupNode* a = LinkMarkupNode(&root, nullptr, Element("A"), false);
  EXPECT_EQ(root, a);
  LinkMarkupNode(&root, nullptr, Element("B"), false);
  // The last flag puts the node at the front of the top-level chain instead of the end.
  MarkupNode* z = LinkMarkupNode(&root, nullptr, Element("Z"), true);  // before the root, which it becomes
  EXPECT_EQ(root, z);
  // A chain of two becomes A's first children, then one more follows them.
  MarkupNode* c = Element("C");
  // Linking c carries its whole next-chain, so D also lands under A and gets A as parent.
  c->next = Element("D");
  LinkMarkupNode(&root, a, c, false);
  // With true the text goes in front of A's existing children; with false the comment is appended
  // after C and D.
  NewMarkupNode(&root, a, true, kMarkupText, "t", 1);
  NewMarkupNode(&root, a, false, kMarkupComment, "<!--x-->", 8);
  // In the dump, children sit in parentheses, text is quoted and a comment is shown with a leading
  // c.
  EXPECT_EQ(Dump(root), "Z A('t' C D c'<!--x-->') B");
  ExpectConsistent(root);
  EXPECT_EQ(c->next->parent, a);
  EXPECT_EQ(FindMarkupParent(root, c), a);
  // A top-level node has no parent, so the search answers null for A.
  EXPECT_EQ(FindMarkupParent(root, a), nullptr);
  FreeMarkupTree(root);
}

TEST(MarkupTree, DetachingWithAndWithoutSubtree) {
  Parsed parsed;
  Parse(&parsed, "<R><A>1<B>2</B></A><C/></R><S/>");
  MarkupNode* r = parsed.root;
  MarkupNode* a = r->child;
  // Without its subtree, A's children take its place.
  parsed.root = DetachMarkupNode(parsed.root, a, true, false);
  EXPECT_EQ(Dump(parsed.root), "R('1' B('2') C/) S/");
  ExpectConsistent(parsed.root);
  EXPECT_EQ(r->child->parent, r);
  // With its subtree, B leaves whole and can be linked elsewhere.
  MarkupNode* b = r->child->next;
  parsed.root = DetachMarkupNode(parsed.root, b, false, true);
  EXPECT_EQ(Dump(parsed.root), "R('1' C/) S/");
  EXPECT_EQ(Dump(b), "B('2')");
  // The detached subtree's top node has a null parent, which lets it be linked again at top level.
  EXPECT_EQ(b->parent, nullptr);
  LinkMarkupNode(&parsed.root, nullptr, b, false);
  EXPECT_EQ(Dump(parsed.root), "R('1' C/) S/ B('2')");
  ExpectConsistent(parsed.root);
  // Detaching the root gives the next top-level node as root.
  parsed.root = DetachMarkupNode(parsed.root, parsed.root, true, true);
  EXPECT_EQ(Dump(parsed.root), "S/ B('2')");
  // Indices count from 1 in document order, so after R and its subtree go, S is renumbered to 1.
  EXPECT_EQ(parsed.root->index, 1u);
  // A node of another tree is left alone.
  MarkupNode* stranger = Element("X");
  // A node not found in the tree gives back the same root; since the tree never took it, the test
  // frees it itself.
  EXPECT_EQ(DetachMarkupNode(parsed.root, stranger, false, true), parsed.root);
  FreeMarkupTree(stranger);
}

TEST(MarkupTree, WalkFromFirstChildCoversOnlyTheContent) {
  Parsed parsed;
  Parse(&parsed, "<A>1<B>2</B>3</A>4");
  MarkupNode* a = parsed.root;
  std::string walked;
  // Passing a->child as the walk's first argument limits the walk to that chain and its
  // descendants: '2' inside B is visited, but A's sibling '4' is not.
  for (MarkupNode* at = a->child; at != nullptr; at = NextMarkupNode(a->child, at)) {
    walked += at->kind == kMarkupText ? MarkupNodeText(at) : at->name;
  }
  EXPECT_EQ(walked, "1B23");
  // Numbering for "<A>1<B>2</B>3</A>4": A=1, '1'=2, B=3, '2'=4, '3'=5, '4'=6; the last descendant
  // of A is '3', and the node after it is '4'.
  EXPECT_EQ(NextMarkupNode(parsed.root, LastMarkupDescendant(parsed.root, a))->index, 6u);
  // A null current node gives null here, whereas NextMarkupTextNode below treats null as "start
  // from the top".
  EXPECT_EQ(NextMarkupNode(parsed.root, nullptr), nullptr);
}

TEST(MarkupTree, FindsElementsEnclosingElementsAndText) {
  Parsed parsed;
  Parse(&parsed, "<PAGE N=1><PAGE N=2></PAGE></PAGE><b><I>x<SPAN></SPAN>y</I></b><page N=3/>");
  // Names match regardless of case, so "page" finds the first PAGE.
  MarkupNode* first = FindMarkupElement(parsed.root, nullptr, "page", false);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(GetMarkupAttribute(first, "N"), "1");
  // With false the search goes down into first's subtree and finds the nested N=2; with true that
  // subtree is skipped and the lower-case page with N=3 is found.
  EXPECT_STREQ(GetMarkupAttribute(FindMarkupElement(parsed.root, first, "PAGE", false), "N"), "2");
  EXPECT_STREQ(GetMarkupAttribute(FindMarkupElement(parsed.root, first, "PAGE", true), "N"), "3");
  MarkupNode* x = NextMarkupTextNode(parsed.root, nullptr);
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(MarkupNodeText(x), "x");
  EXPECT_STREQ(MarkupNodeText(NextMarkupTextNode(parsed.root, x)), "y");
  // The match is case-insensitive, and the element reports its stored name, upper-cased from the
  // source tag b.
  EXPECT_STREQ(FindEnclosingElement(parsed.root, x, "b")->name, "B");
  EXPECT_EQ(FindEnclosingElement(parsed.root, x, "U"), nullptr);
  MarkupNode* span = x->next;
  // An element with no children is its own last descendant.
  EXPECT_EQ(LastMarkupDescendant(parsed.root, span), span);
  MarkupNode* italic = x->parent;
  // I's last descendant is the text 'y', which follows SPAN in I's chain.
  EXPECT_EQ(LastMarkupDescendant(parsed.root, italic)->index, span->next->index);
  EXPECT_EQ(FindMarkupNodeByData(parsed.root, x->data), x);
  EXPECT_EQ(FindMarkupNodeByData(parsed.root, span->data), span);
  // The search covers only the chain starting at its first argument, and first lies outside I's
  // chain.
  EXPECT_EQ(FindMarkupNodeByData(italic->child, first->data), nullptr);  // outside the chain
  // With null data the call answers span, the node it started from.
  EXPECT_EQ(FindMarkupNodeByData(span, nullptr), span);
}

TEST(MarkupTree, InheritedAttributesAndTextStyle) {
  Parsed parsed;
  Parse(&parsed,
        "<FONT FACE=Serif SIZE=14 FGCOLOR=#102030><A HREF=x.iml NAME=n><B><I>t</I></B></A>"
        "<TT><U><PRE><STRONG>u</STRONG></PRE></U></TT><EM>v</EM><A NAME=plain>w</A></FONT>");
  MarkupNode* t = NextMarkupTextNode(parsed.root, nullptr);
  const char* face = nullptr;
  const char* link = nullptr;
  // The -1 sentinel shows that the size really is written, with FONT's 14.
  int32_t size = -1;
  MarkupTextStyle style = 0;
  uint32_t colour = 0;
  GetMarkupTextStyle(parsed.root, t, &face, &size, &style, &colour, &link);
  EXPECT_STREQ(face, "Serif");
  EXPECT_EQ(size, 14);
  EXPECT_EQ(style, kMarkupBold | kMarkupItalic | kMarkupLink | kMarkupColoured);
  // #102030 comes back as 0x302010FF: red 0x10 sits in bits 8 to 15, green 0x20 in bits 16 to 23,
  // blue 0x30 in bits 24 to 31, and the low byte is FF.
  EXPECT_EQ(colour, 0x302010FFu);
  EXPECT_STREQ(link, "x.iml");

  MarkupNode* u = NextMarkupTextNode(parsed.root, t);
  GetMarkupTextStyle(parsed.root, u, nullptr, nullptr, &style, nullptr, nullptr);
  // TT gives fixed, U underline, PRE preformatted, STRONG bold, and the enclosing FONT's FGCOLOR
  // still gives coloured.
  EXPECT_EQ(style, kMarkupBold | kMarkupUnderline | kMarkupFixed | kMarkupPreformatted | kMarkupColoured);
  MarkupNode* v = NextMarkupTextNode(parsed.root, u);
  GetMarkupTextStyle(parsed.root, v, nullptr, nullptr, &style, nullptr, &link);
  EXPECT_EQ(style, kMarkupItalic | kMarkupColoured);
  // Outside any A with HREF, the link output is reset to null.
  EXPECT_EQ(link, nullptr);
  MarkupNode* w = NextMarkupTextNode(parsed.root, v);
  GetMarkupTextStyle(parsed.root, w, nullptr, nullptr, &style, nullptr, &link);
  EXPECT_EQ(style & kMarkupLink, 0u);  // an A without HREF is no link

  // Inheritance asks elements only, and with a tag name only elements of that name.
  EXPECT_STREQ(GetInheritedAttribute(parsed.root, t, nullptr, "NAME", true), "n");
  // With a tag name, only FONT is asked, and it has no NAME, even though the closer A has one.
  EXPECT_STREQ(GetInheritedAttribute(parsed.root, t, "FONT", "NAME", true), nullptr);
  EXPECT_STREQ(GetInheritedAttribute(parsed.root, t, "FONT", "SIZE", true), "14");
  // With the last flag false, FONT's SIZE is not reached from the text node.
  EXPECT_EQ(GetInheritedAttribute(parsed.root, t, nullptr, "SIZE", false), nullptr);
  EXPECT_EQ(GetMarkupAttribute(t, "SIZE"), nullptr);
}

TEST(MarkupTree, AttributeNamesAreStoredUpperCasedAndLookedUpAsGiven) {
  Parsed parsed;
  // FLAG has no value and is stored with an empty string value, which is different from a missing
  // attribute.
  Parse(&parsed, "<A Href=x.iml name=n FLAG><B>t</B></A>");
  MarkupNode* a = parsed.root;
  MarkupNode* b = a->child;
  ASSERT_NE(b, nullptr);
  struct Case {
    const char* name;
    const char* value;  // null: not found
  };
  const Case cases[] = {
      {"HREF", "x.iml"}, {"NAME", "n"}, {"FLAG", ""},
      {"Href", nullptr}, {"href", nullptr}, {"name", nullptr}, {"flag", nullptr}, {"TITLE", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GetMarkupAttribute(a, c.name), c.value) << c.name;
    // The inherited lookup starts at B, which has no attributes, so every answer comes from A
    // under the same exact-name rule.
    EXPECT_STREQ(GetInheritedAttribute(parsed.root, b, nullptr, c.name, true), c.value) << c.name;
  }
}

TEST(MarkupPageIndex, SectionsInOrderAndByName) {
  // Names that share a bucket, to show the bucket chain keeps document order.
  std::map<uint32_t, std::vector<std::string>> byBucket;
  std::vector<std::string> sameBucket;
  // Tries s0, s1, and so on until some bucket holds two names; by pigeonhole this ends after at
  // most kMarkupPageBuckets + 1 names.
  for (int i = 0; sameBucket.empty(); ++i) {
    std::string name = "s" + std::to_string(i);
    auto& names = byBucket[HashMarkupName(name.c_str()) % kMarkupPageBuckets];
    names.push_back(name);
    if (names.size() == 2) sameBucket = names;
  }
  // The pages are sameBucket[0] titled First (with a nested page named inner), sameBucket[1], an
  // unnamed page, and sameBucket[0] again.
  std::string text = "<INTERFACE><PAGE NAME=" + sameBucket[0] + " TITLE=First><PAGE NAME=inner></PAGE></PAGE>" +
                     "<PAGE NAME=" + sameBucket[1] + "/><PAGE/><PAGE NAME=" + sameBucket[0] + "/></INTERFACE>";
  Parsed parsed;
  Parse(&parsed, text);
  // The index is built from the INTERFACE element's children, not from the INTERFACE node itself.
  InterfaceSectionIndex* index = BuildMarkupPageIndex(parsed.root->child);
  ASSERT_NE(index, nullptr);
  // The count is four top-level pages: the nested page is left out, while the unnamed page and the
  // repeated name are counted.
  EXPECT_EQ(index->count, 4u);
  EXPECT_EQ(index->bucketCount, 31u);
  EXPECT_EQ(GetMarkupPageAt(index, 0)->name, sameBucket[0]);
  EXPECT_STREQ(GetMarkupPageAt(index, 0)->title, "First");
  EXPECT_EQ(GetMarkupPageAt(index, 1)->name, sameBucket[1]);
  // An unnamed page is indexed with an empty name.
  EXPECT_STREQ(GetMarkupPageAt(index, 2)->name, "");
  // A position equal to count is out of range and gives null.
  EXPECT_EQ(GetMarkupPageAt(index, 4), nullptr);
  EXPECT_EQ(FindMarkupPage(index, sameBucket[0].c_str()), GetMarkupPageAt(index, 0));  // the first of the name
  EXPECT_EQ(FindMarkupPage(index, sameBucket[1].c_str()), GetMarkupPageAt(index, 1));
  EXPECT_EQ(FindMarkupPage(index, "inner"), nullptr);  // a page inside a page is not indexed
  EXPECT_EQ(FindMarkupPage(index, "S0"), nullptr);      // names compare exactly
  FreeMarkupPageIndex(index);
}

TEST(MarkupPageIndex, HashMixesEveryByte) {
  EXPECT_EQ(HashMarkupName(""), 0u);
  EXPECT_EQ(HashMarkupName("a"), 97u);
  // Each step computes h = (h >> 29) ^ (h << 2) ^ byte: "ab" gives (97 << 2) ^ 98 = 388 ^ 98 =
  // 486.
  EXPECT_EQ(HashMarkupName("ab"), (97u << 2) ^ 98u);
  // The byte 0xFF adds 255, not a negative value, so bytes are taken as unsigned.
  EXPECT_EQ(HashMarkupName("\xff"), 255u);
  // The top bits come back at the bottom: 16 "a" take h past 32 bits.
  uint32_t h = 0;
  // Mirrors the step formula; every byte moves h two bits left, so early bytes reach the top bits
  // and are fed back by the shift right of 29.
  for (int i = 0; i < 16; ++i) h = (h >> 29) ^ (h << 2) ^ 97u;
  EXPECT_EQ(HashMarkupName("aaaaaaaaaaaaaaaa"), h);
}

}  // namespace
