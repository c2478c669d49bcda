// Pages as an opener sees them: opening files and folders and what fails, the layout and the window's title,
// the background, sections and the callback, links, parameters, preloads and closing from a child page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/testing_sound.h"
#include "host/user.h"
#include "markup_dump.h"
#include "test_elements.h"
#include "tests/support/page_driver.h"
#include "tools/scenario_writer/picture_writer.h"

namespace {

using page_test::MessagesOf;
using scenario_writer::Bytes;
using scenario_writer::Canvas;
using scenario_writer::PageFile;
using scenario_writer::Rgb;

// Fixture for page tests: each test gets its own PageDriver, and SetUp calls RegisterTestTags
// before any page is opened, so the TEST and TESTFRAME markup used below is registered first.
class Pages : public testing::Test {
 protected:
  void SetUp() override { page_test::RegisterTestTags(); }

  // Reads the driver window's title into a 600-byte buffer, and GetWindowTextA truncates anything
  // longer. The buffer starts as "", so a window with no title, or a failed call, gives an empty
  // string.
  std::string WindowText() const {
    char text[600] = "";
    GetWindowTextA(driver_.Window(), text, sizeof text);
    return text;
  }

  int32_t Count(int32_t message) const {
    auto messages = driver_.Messages();
    return static_cast<int32_t>(std::count(messages.begin(), messages.end(), message));
  }

  // Holds the window, the scratch folder, the open page and the recorded callback calls and
  // answers that every test reads.
  PageDriver driver_;
};

// A 4 x 2 tile: red, green, blue and white on the top row, black below.
Bytes Tile() {
  // The canvas starts all black, so only the top row needs setting. The bottom row of the 4 x 2
  // picture stays black, and the result is returned as 24-bit BMP bytes.
  Canvas canvas(4, 2, Rgb{0, 0, 0});
  canvas.Set(0, 0, Rgb{255, 0, 0});
  canvas.Set(1, 0, Rgb{0, 255, 0});
  canvas.Set(2, 0, Rgb{0, 0, 255});
  canvas.Set(3, 0, Rgb{255, 255, 255});
  return scenario_writer::EncodeBmp24(canvas);
}

// Each failure returns its own code: a folder with no index file, markup with no INTERFACE root,
// or a missing file. After the first failure the page is still open but has no document and no
// elements.
TEST_F(Pages, OpeningFailsCleanlyAndLeavesThePageEmpty) {
  std::filesystem::create_directories(driver_.Folder().PosixPath("empty"));
  EXPECT_EQ(driver_.Open(driver_.PathOf("empty")), kInterfaceErrNoIndex);
  ASSERT_TRUE(driver_.IsOpen());
  EXPECT_EQ(driver_.Page()->document, nullptr);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 0);

  driver_.WritePages("plain", "<PAGE NAME=a><TEST NAME=t/></PAGE>");
  EXPECT_EQ(driver_.Open(driver_.PathOf("plain")), kInterfaceErrNoInterface);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 0);
  EXPECT_EQ(driver_.Open(driver_.PathOf("absent.iml")), kPlatformErrFileNotFound);

  std::string text = "<INTERFACE><PAGE><TEST NAME=t/></PAGE></INTERFACE>";
  text.resize(204800, ' ');
  driver_.Folder().WriteFile("limit.iml", text);
  EXPECT_EQ(driver_.Open(driver_.PathOf("limit.iml")), kPlatformNoError);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 1);
  driver_.Folder().WriteFile("over.iml", text + " ");  // 204801 bytes: refused by the read
  EXPECT_EQ(driver_.Open(driver_.PathOf("over.iml")), kPlatformErrNoMemory);
  // A failed open also clears the elements left by the earlier good open.
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 0);
}

// The layout comes from the INTERFACE tag: WIDTH=500 with no height gives a 500 x 300 layout rect
// and client area. The window title joins the interface title and the section title with " / ".
TEST_F(Pages, LayoutTitleAndTiledBackground) {
  const std::string folder = driver_.WritePages(
      "help",
      "<INTERFACE TITLE=Help WIDTH=500 BACKGROUND=tile.bmp>"
      "<PAGE NAME=index TITLE=Index></PAGE><PAGE NAME=plain></PAGE></INTERFACE>",
      {PageFile{"tile.bmp", Tile()}});
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  InterfacePage* page = driver_.Page();
  const Rect expected{0, 0, 500, 300};
  EXPECT_TRUE(Rect::Equal(&page->layoutRect, &expected));
  RECT client;
  GetClientRect(driver_.Window(), &client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 300);
  EXPECT_EQ(WindowText(), "Help / Index");
  // The tile repeats from the top-left corner across the whole page.
  EXPECT_EQ(driver_.PixelAt(0, 0), 0x00FF0000u);
  EXPECT_EQ(driver_.PixelAt(1, 0), 0x0000FF00u);
  EXPECT_EQ(driver_.PixelAt(2, 0), 0x000000FFu);
  EXPECT_EQ(driver_.PixelAt(3, 0), 0x00FFFFFFu);
  EXPECT_EQ(driver_.PixelAt(0, 1), 0x00000000u);
  // Traced through the 4 x 2 tile: x 401 mod 4 = 1 gives the green column and y 298 mod 2 = 0
  // gives the top row, so the pixel is green. At (499, 299), 499 mod 4 = 3 but 299 mod 2 = 1 puts
  // it on the black bottom row.
  EXPECT_EQ(driver_.PixelAt(401, 298), 0x0000FF00u);
  EXPECT_EQ(driver_.PixelAt(499, 299), 0x00000000u);
  // Section "plain" has no TITLE, so after the switch the title falls back to the interface title
  // alone. The title is read only after Pump has run.
  ASSERT_EQ(InterfacePage::ShowSectionByName(page, "plain"), kPlatformNoError);
  driver_.Pump();
  EXPECT_EQ(WindowText(), "Help");
}

// A BACKGROUND file that does not exist is not an error: the open returns no error and the whole
// page is filled with BGCOLOR. With no interface title, the window shows the section title alone,
// and RECT sets the client width.
TEST_F(Pages, MissingBackgroundShowsThePageColourAndSectionTitleStandsAlone) {
  const std::string folder = driver_.WritePages(
      "colour", "<INTERFACE BGCOLOR=#102030 BACKGROUND=none.bmp RECT=0,0,120,80><PAGE TITLE=Only/></INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  EXPECT_EQ(driver_.PixelAt(60, 40), 0x00102030u);
  EXPECT_EQ(WindowText(), "Only");
  RECT client;
  GetClientRect(driver_.Window(), &client);
  EXPECT_EQ(client.right, 120);
}

TEST_F(Pages, ABackgroundNameThatIsNoFileNameOpensThePageAndIsReportedAtTheEnd) {
  // Only a file that does not exist counts as no background; a name the lookup refuses ("b:c.bmp" holds a raw
  // ":") still lets the page open and is returned once it has.
  const std::string folder = driver_.WritePages(
      "badname", "<INTERFACE BGCOLOR=#102030 BACKGROUND=b:c.bmp RECT=0,0,120,80><PAGE TITLE=Only/></INTERFACE>");
  // The bad-name code comes back from Open, yet the colour and the title checked next are already
  // in place.
  EXPECT_EQ(driver_.Open(folder), kPlatformErrBadFileName);
  EXPECT_EQ(driver_.PixelAt(60, 40), 0x00102030u);
  EXPECT_EQ(WindowText(), "Only");
}

// A second Open on the same driver replaces the first file's layout. The window takes the new 200
// x 150 RECT, stays visible, and the page area follows it.
TEST_F(Pages, AnotherFileOpenedByTheOpenerBringsItsOwnLayout) {
  ASSERT_EQ(driver_.Open(driver_.WritePages("wide", "<INTERFACE WIDTH=500 HEIGHT=100><PAGE/></INTERFACE>")),
            kPlatformNoError);
  ASSERT_EQ(driver_.Open(driver_.WritePages("narrow", "<INTERFACE RECT=0,0,200,150><PAGE/></INTERFACE>")),
            kPlatformNoError);
  RECT client;
  GetClientRect(driver_.Window(), &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 150);
  EXPECT_TRUE(IsWindowVisible(driver_.Window()));
  EXPECT_EQ(driver_.Page()->area.right, 200);
}

TEST_F(Pages, SectionsAndTheCallback) {
  const std::string folder = driver_.WritePages(
      "sections", "<INTERFACE><PAGE NAME=a><TEST NAME=x/></PAGE><PAGE NAME=b><TEST NAME=y/></PAGE></INTERFACE>");
  // The very first open of the page leaves its (empty) section first: message 5 may refuse it too.
  driver_.answers[kPageSectionLeaving] = kInterfaceRefused;
  // Open still reports success although leaving was refused. No section is built, so the page has
  // no document.
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  EXPECT_EQ(driver_.Page()->document, nullptr);
  // Only the attach and the refused leave arrive; with the leave refused, no kPageSectionShown
  // follows.
  EXPECT_EQ(driver_.Messages(), (std::vector<int32_t>{kPageAttached, kPageSectionLeaving}));
  // Answers and recorded calls are cleared so the checks that follow see only later messages and
  // default answers.
  driver_.answers.clear();
  driver_.calls.clear();

  ASSERT_EQ(driver_.Open(folder, "nope"), kPlatformNoError);  // no such section: nothing shown, no message 2
  EXPECT_EQ(driver_.Page()->currentSection, nullptr);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 0);
  EXPECT_EQ(driver_.Messages(), (std::vector<int32_t>{kPageSectionLeaving}));

  // Open with no section name shows the first section, "a", and the opener's last message names
  // it.
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);  // the first section
  EXPECT_STREQ(driver_.Page()->currentSection->name, "a");
  ASSERT_FALSE(driver_.calls.empty());
  EXPECT_EQ(driver_.calls.back().message, kPageSectionShown);
  EXPECT_EQ(driver_.calls.back().section, "a");

  // mark is the number of calls recorded so far, so MessagesSince(mark) returns only the messages
  // caused by this switch.
  size_t mark = driver_.calls.size();
  ASSERT_EQ(InterfacePage::ShowSectionByName(driver_.Page(), "b"), kPlatformNoError);
  EXPECT_EQ(driver_.MessagesSince(mark), (std::vector<int32_t>{kPageSectionLeaving, kPageSectionShown}));
  // Element x belongs to section "a": its first six messages match the creation order and its last
  // two the removal order, so leaving "a" took x down.
  EXPECT_EQ(page_test::First(MessagesOf("x"), 6), page_test::CreateOrder());
  EXPECT_EQ(page_test::Last(MessagesOf("x"), 2), page_test::RemoveOrder());

  // A refused leave keeps "b" shown both through ShowSectionByName and through Open. Both calls
  // still return no error.
  driver_.answers[kPageSectionLeaving] = kInterfaceRefused;
  mark = driver_.calls.size();
  EXPECT_EQ(InterfacePage::ShowSectionByName(driver_.Page(), "a"), kPlatformNoError);
  EXPECT_EQ(driver_.MessagesSince(mark), (std::vector<int32_t>{kPageSectionLeaving}));
  EXPECT_STREQ(driver_.Page()->currentSection->name, "b");
  EXPECT_EQ(driver_.Open(folder, "a"), kPlatformNoError);  // refused as well
  EXPECT_STREQ(driver_.Page()->currentSection->name, "b");

  driver_.answers.clear();
  // A nonzero answer to kPageSectionShown becomes ShowSectionByName's return value, here 5. It
  // also leaves the page with no current section and no elements.
  driver_.answers[kPageSectionShown] = 5;  // a callback that fails the showing
  EXPECT_EQ(InterfacePage::ShowSectionByName(driver_.Page(), "a"), 5);
  EXPECT_EQ(driver_.Page()->currentSection, nullptr);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 0);

  driver_.answers.clear();
  mark = driver_.calls.size();
  // The window handle is saved before Close, because the page holding it is gone afterwards.
  HWND window = driver_.Window();
  InterfacePage::Close(driver_.Page());
  // Closing first leaves the current section and only then reports kPageClosing.
  EXPECT_EQ(driver_.MessagesSince(mark), (std::vector<int32_t>{kPageSectionLeaving, kPageClosing}));
  EXPECT_FALSE(IsWindow(window));  // the page owned its window
}

TEST_F(Pages, LinksOpenFilesSectionsAndAddresses) {
  driver_.WritePages("links", "<INTERFACE><PAGE NAME=one><TEST NAME=here/></PAGE><PAGE NAME=two/></INTERFACE>");
  driver_.Folder().WriteFile("links/other.iml", "<INTERFACE><PAGE NAME=first/><PAGE NAME=two/></INTERFACE>");
  // One row per link. The index is rewritten with a single TEST element bound to key G whose HREF
  // is href, and pressing G follows the link. Then the page's file and section, any address sent
  // out, and any beep are compared. For example, "other.iml#" has an empty section name and lands
  // on that file's first section, "first". A bare "#" leaves no section at all, and the space in
  // the http address is sent as %20.
  const struct {
    const char* href;
    const char* file;     // the page's file afterwards
    const char* section;  // its section afterwards, null for none
    const char* address;  // what went to the desktop, null for nothing
    bool beeps;
  } kCases[] = {
      {"other.iml#two", "other.iml", "two", nullptr, false},
      {"other.iml#", "other.iml", "first", nullptr, false},
      {"other.iml", "other.iml", "first", nullptr, false},
      {"#two", "index.iml", "two", nullptr, false},
      {"#", "index.iml", nullptr, nullptr, false},
      {"http://example.com/a b", "index.iml", "one", "http://example.com/a%20b", false},
      {"mailto:someone@example.com", "index.iml", "one", "mailto:someone@example.com", false},
      {"ftp://example.com/file", "index.iml", "one", nullptr, true},  // only http, https and mailto leave
  };
  // Address capture is on for the whole loop and off after it, so HostTestOpenedAddresses lists
  // what each link sent out.
  HostTestCaptureAddresses(true);
  for (const auto& c : kCases) {
    driver_.WritePages("links", std::string("<INTERFACE><PAGE NAME=one><TEST NAME=go KEYS=G HREF=\"") + c.href +
                                    "\"/></PAGE><PAGE NAME=two/></INTERFACE>");
    // Each case reopens the rewritten index, so it starts from section "one" of index.iml.
    // Addresses and beeps are cleared after the open, so only the key press counts.
    ASSERT_EQ(driver_.Open(driver_.PathOf("links")), kPlatformNoError) << c.href;
    HostTestClearOpenedAddresses();
    HostTestClearBeeps();
    driver_.Key('G', "g");
    InterfacePage* page = driver_.Page();
    EXPECT_STREQ(page->fileName, c.file) << c.href;
    if (c.section == nullptr) {
      EXPECT_EQ(page->currentSection, nullptr) << c.href;
    } else {
      ASSERT_NE(page->currentSection, nullptr) << c.href;
      EXPECT_STREQ(page->currentSection->name, c.section) << c.href;
    }
    std::vector<std::string> opened = HostTestOpenedAddresses();
    EXPECT_EQ(opened, c.address == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.address})
        << c.href;
    EXPECT_EQ(!HostTestBeeps().empty(), c.beeps) << c.href;
  }
  HostTestCaptureAddresses(false);

  // ResolveLink is called directly. A section part that holds "://" is refused with
  // kInterfaceErrWindowClass, and "dir/a.iml#s" splits at '#' into file "dir/a.iml" and section
  // "s".
  char file[256], section[256];
  bool hasFile = false, hasSection = false;
  EXPECT_EQ(InterfacePage::ResolveLink("a.iml#x://y", file, section, &hasFile, &hasSection), kInterfaceErrWindowClass);
  EXPECT_EQ(InterfacePage::ResolveLink("dir/a.iml#s", file, section, &hasFile, &hasSection), kPlatformNoError);
  EXPECT_STREQ(file, "dir/a.iml");
  EXPECT_STREQ(section, "s");
}

TEST_F(Pages, ScriptsBeepAndAnOpenerMayCancelAnAction) {
  const std::string folder = driver_.WritePages(
      "script", "<INTERFACE><PAGE><TEST NAME=b KEYS=B SCRIPT=\"beep()\"/><TEST NAME=h KEYS=H HREF=#x/></PAGE>"
                "<PAGE NAME=x/></INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  HostTestClearBeeps();
  // The beep() script produces exactly one recorded beep, with the value 0.
  driver_.Key('B', "b");
  EXPECT_EQ(HostTestBeeps(), (std::vector<UINT>{0}));
  // Answering 1 to kPageElementActivated stops the HREF of the activated element, so the link to
  // section x is not followed.
  driver_.answers[kPageElementActivated] = 1;
  driver_.Key('H', "h");
  EXPECT_EQ(driver_.calls.back().message, kPageElementActivated);
  EXPECT_EQ(driver_.calls.back().name, "h");
  EXPECT_STREQ(driver_.Page()->currentSection->name, "");  // cancelled: still the first section
}

TEST_F(Pages, ParametersTakePageThenGlobalValuesNestedAndBoundedInDepth) {
  // The page declares a and b with the two tag spellings PARAM and PARAMETER. It also declares
  // self, an empty d1, and unset, whose default content is a TEST element. Values given later
  // replace these contents when the page is opened again.
  std::string markup = "<INTERFACE><PAGE><PARAM NAME=a>default a</PARAM><PARAMETER NAME=b>default b</PARAMETER>"
                       "<PARAM NAME=self>keep</PARAM><PARAM NAME=d1></PARAM><PARAM NAME=unset><TEST NAME=kept/></PARAM>"
                       "</PAGE></INTERFACE>";
  const std::string folder = driver_.WritePages("params", markup);
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);  // the page exists; its values come next
  Dictionary* variables = NewDictionary(0);
  auto put = [](Dictionary* table, const char* key, const std::string& value) {
    DictionaryInsertParam(table, key, value.data(), static_cast<uint32_t>(value.size()));
  };
  put(variables, "a", "<TEST NAME=fromA/><PARAM NAME=inner>x</PARAM>");
  put(variables, "inner", "<TEST NAME=fromInner/>");
  put(variables, "self", "<PARAM NAME=self>again</PARAM>");
  // Builds a chain d1 to d11. Each di for i below 11 holds a TEST named leveli and a PARAM naming
  // d(i+1), and d11 holds the TEST "deep".
  for (int i = 1; i < 12; ++i) {
    put(variables, ("d" + std::to_string(i)).c_str(),
        i == 11 ? "<TEST NAME=deep/>" : "<TEST NAME=level" + std::to_string(i) + "/><PARAM NAME=d" + std::to_string(i + 1) + "/>");
  }
  Dictionary* global = NewDictionary(0);
  put(global, "a", "<TEST NAME=global/>");
  put(global, "b", "<TEST NAME=fromB/>");
  // Page variables are looked up before the global table. So "a" takes the page value, and
  // "global" is never made, while "b", which only the global table has, gives fromB.
  InterfacePage::SetVariables(driver_.Page(), variables);
  InterfaceSystem::SetGlobalParameters(global);
  // The log is cleared so MessagesOf sees only the elements made by the second open.
  page_test::Log().clear();
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  // fromInner shows that a PARAM inside a substituted value is itself substituted. "kept" shows
  // that a parameter with no value keeps its default content. level1 through level8 are made but
  // level9 and deep are not, so substitution stops after eight nested levels.
  for (const char* made : {"fromA", "fromInner", "fromB", "kept", "level1", "level8"}) {
    EXPECT_FALSE(MessagesOf(made).empty()) << made;
  }
  for (const char* absent : {"global", "level9", "deep"}) EXPECT_TRUE(MessagesOf(absent).empty()) << absent;
  // The value of "self" brings "self" back: that one keeps its own content.
  MarkupNode* self = nullptr;
  // Walks every node in document order to find the "self" whose parent is a PARAM element. That is
  // the inner copy brought in by the value, not the page's own declaration, whose parent is PAGE.
  for (MarkupNode* at = driver_.Page()->document; at != nullptr; at = NextMarkupNode(driver_.Page()->document, at)) {
    const char* name = GetMarkupAttribute(at, "NAME");
    if (name != nullptr && std::string(name) == "self" && at->parent != nullptr && at->parent->kind == kMarkupElement &&
        std::string(at->parent->name) == "PARAM") {
      self = at;
    }
  }
  ASSERT_NE(self, nullptr);
  EXPECT_STREQ(MarkupNodeText(self->child), "again");
}

TEST_F(Pages, ParameterTextReplacesContentAndEntriesOfAShownSectionWithoutMakingElements) {
  const std::string folder = driver_.WritePages(
      "replace", "<INTERFACE><PAGE NAME=one><TEST NAME=before/><PARAM NAME=p><TEST NAME=old/><PARAM NAME=gone/></PARAM>"
                 "<PARAM NAME=q/></PAGE></INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  // The two elements are "before" and "old". PARAM tags make no elements, so p, gone and q are
  // parameter entries only.
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 2);
  // Entries are numbered from 0 in document order: p, gone and q are 0 to 2, so 3 and -1 both fall
  // outside and return kPlatformErrBadReference.
  EXPECT_EQ(InterfacePage::SetParameterText(driver_.Page(), 3, "x"), kPlatformErrBadReference);
  EXPECT_EQ(InterfacePage::SetParameterText(driver_.Page(), -1, "x"), kPlatformErrBadReference);
  ASSERT_EQ(InterfacePage::SetParameterText(driver_.Page(), 0, "<TEST NAME=new1/><PARAM NAME=fresh/><TEST NAME=new2/>"),
            kPlatformNoError);
  // The old content's element is taken down; the new text's elements are not made while the section stays.
  EXPECT_EQ(page_test::Last(MessagesOf("old"), 2), page_test::RemoveOrder());
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 1);
  EXPECT_TRUE(MessagesOf("new1").empty());
  EXPECT_TRUE(MessagesOf("new2").empty());
  // The entries now are p, the new text's "fresh" and q: "gone" left with the old content.
  EXPECT_EQ(InterfacePage::SetParameterText(driver_.Page(), 3, "x"), kPlatformErrBadReference);
  // After the replacement the entries are renumbered, so 1 is now "fresh" and 2 is "q".
  ASSERT_EQ(InterfacePage::SetParameterText(driver_.Page(), 1, "inner"), kPlatformNoError);
  ASSERT_EQ(InterfacePage::SetParameterText(driver_.Page(), 2, "text &amp; only"), kPlatformNoError);
  // Returns the text of the first child of the first element whose NAME matches, or "" if that
  // child has no text. It returns "(none)" when no such element is left in the document.
  const auto contentOf = [&](const char* name) -> std::string {
    for (MarkupNode* at = driver_.Page()->document; at != nullptr; at = NextMarkupNode(driver_.Page()->document, at)) {
      const char* attribute = IsMarkupElement(at) ? GetMarkupAttribute(at, "NAME") : nullptr;
      if (attribute == nullptr || std::string(attribute) != name) continue;
      const char* text = MarkupNodeText(at->child);
      return text != nullptr ? text : "";
    }
    return "(none)";
  };
  EXPECT_EQ(contentOf("fresh"), "inner");
  // The new text is read as markup, so "&amp;" is stored decoded as "&".
  EXPECT_EQ(contentOf("q"), "text & only");
  EXPECT_EQ(contentOf("gone"), "(none)");
  // Checks that the document tree is still consistent after its contents were replaced three
  // times.
  markup_test::ExpectConsistent(driver_.Page()->document);
  // Shown again, the section is built from the new content.
  ASSERT_EQ(InterfacePage::ShowSectionByName(driver_.Page(), "one"), kPlatformNoError);
  EXPECT_EQ(InterfacePage::GetElementCount(driver_.Page()), 3);
  EXPECT_FALSE(MessagesOf("new2").empty());
}

TEST_F(Pages, PreloadsLoadOnePictureEachIdleStepAtMostEvery500Milliseconds) {
  const std::string folder = driver_.WritePages(
      "preload",
      "<INTERFACE><PAGE><PRELOAD IMG SRC=a.bmp/><PRELOAD IMAGE SRC=a.bmp/><PRELOAD IMG SRC=b.bmp/>"
      "<PRELOAD IMG SRC=missing.bmp/><PRELOAD SRC=c.bmp/><PRELOAD IMG SRC=''/>"
      "<PRELOAD IMG SRC=nested.bmp><PRELOAD IMG SRC=inner.bmp/></PRELOAD></PAGE></INTERFACE>",
      {PageFile{"a.bmp", Tile()}, PageFile{"b.bmp", Tile()}, PageFile{"c.bmp", Tile()}});
  // Lists the file names of cache entries still marked pending, in list order.
  auto pending = [&] {
    std::vector<std::string> names;
    for (InterfacePreloadEntry* entry = driver_.Page()->imageCache; entry != nullptr; entry = entry->next) {
      if (entry->pending) names.push_back(entry->fileName);
    }
    return names;
  };
  // Counts every cache entry, loaded or not.
  auto cached = [&] {
    int count = 0;
    for (InterfacePreloadEntry* entry = driver_.Page()->imageCache; entry != nullptr; entry = entry->next) ++count;
    return count;
  };
  // The clock stands at 1000 ms when the page opens, and the idle pass run by the open loads a.bmp
  // then. The later steps show the next load needs 500 ms more.
  driver_.Advance(1000);
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);  // opening runs one idle pass: "a.bmp" loads
  EXPECT_EQ(cached(), 4);  // a, b, missing and nested: one entry per name; c names no picture kind
  EXPECT_EQ(pending(), (std::vector<std::string>{"b.bmp", "missing.bmp", "nested.bmp"}));
  // Three more idle passes with the clock unchanged load nothing, and at 499 ms after the first
  // load still nothing is loaded.
  driver_.Pump(3);
  driver_.Advance(499);
  driver_.Pump();
  EXPECT_EQ(pending().size(), 3u);
  driver_.Advance(1);
  // At exactly 500 ms one picture, b.bmp, loads; the second pump in the same instant loads nothing
  // more.
  driver_.Pump(2);
  EXPECT_EQ(pending(), (std::vector<std::string>{"missing.bmp", "nested.bmp"}));
  driver_.Advance(500);
  driver_.Pump();
  EXPECT_EQ(pending(), (std::vector<std::string>{"nested.bmp"}));  // a missing picture is no error: it has none
  // The list keeps document order: a, b, missing, nested. The first entry holds a picture and the
  // third, the missing file, holds none.
  EXPECT_NE(driver_.Page()->imageCache->world, nullptr);
  EXPECT_EQ(driver_.Page()->imageCache->next->next->world, nullptr);
}

TEST_F(Pages, ElementsGetPicturesFromTheRootPagesCache) {
  const std::string folder = driver_.WritePages(
      "pictures", "<INTERFACE WIDTH=100 HEIGHT=100><PAGE><TEST NAME=a PICTURE=tile.bmp RECT=0,0,10,10/>"
                  "<TEST NAME=b PICTURE=gone.bmp RECT=10,0,20,10/><TEST NAME=c PICTURE=tile.bmp RECT=20,0,30,10/>"
                  "<TEST NAME=d PICTURE=loop.bmp RECT=30,0,40,10/></PAGE></INTERFACE>",
      {PageFile{"tile.bmp", Tile()}});
  // A picture behind a link that loops is there but cannot be read: the code of any other file error comes back.
  ASSERT_EQ(symlink("loop.bmp", (folder.substr(2) + "/loop.bmp").c_str()), 0);  // the folder's text is "/C" + its path
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  // The recorded picture answers are in element order a, b, c, d.
  const auto& answers = page_test::Pictures();
  ASSERT_GE(answers.size(), 4u);
  EXPECT_EQ(answers[0].error, kPlatformNoError);
  ASSERT_NE(answers[0].world, nullptr);
  Rect bounds;
  PlatformWorld::GetBounds(answers[0].world, &bounds);
  // The picture of a is the 4-pixel-wide tile.
  EXPECT_EQ(bounds.right, 4);
  EXPECT_EQ(answers[1].error, kPlatformErrFileNotFound);  // no picture: the element draws none
  EXPECT_EQ(answers[2].world, answers[0].world);          // one picture per name
  EXPECT_EQ(answers[3].error, kPlatformErrFile);
  EXPECT_EQ(answers[3].world, nullptr);
  int entries = 0;
  for (InterfacePreloadEntry* entry = driver_.Page()->imageCache; entry != nullptr; entry = entry->next) ++entries;
  // One entry per distinct name: tile.bmp, gone.bmp and loop.bmp. The second request for tile.bmp
  // adds none.
  EXPECT_EQ(entries, 3);
}

TEST_F(Pages, QuitOnAChildPageClosesTheRootWithTheElementsName) {
  // The TESTFRAME shows section "inner" as a child page inside 0,0,200,100, and its "ok" element
  // at 10,10,50,50 runs Quit() when activated.
  const std::string folder = driver_.WritePages(
      "quit", "<INTERFACE WIDTH=300 HEIGHT=200><PAGE NAME=main><TESTFRAME NAME=frame RECT=0,0,200,100 SRC=#inner/>"
              "</PAGE><PAGE NAME=inner><TEST NAME=ok SCRIPT=\"Quit();\" ACTIVATE RECT=10,10,50,50/></PAGE>"
              "</INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  HWND window = driver_.Window();
  // The click at (20, 20) falls on "ok" inside the child page. Quit closes the root page and
  // destroys its window, and the result is the element's name.
  driver_.Click(20, 20);
  EXPECT_FALSE(driver_.IsOpen());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_STREQ(driver_.Result(), "ok");
  EXPECT_EQ(Count(kPageElementActivated), 1);  // activated once, by the root page
  EXPECT_EQ(MessagesOf("ok").back(), kElementDispose);
}

TEST_F(Pages, AnOpenerMayCloseThePageFromItsCallback) {
  const std::string folder = driver_.WritePages(
      "closing", "<INTERFACE><PAGE NAME=a><TEST NAME=x/></PAGE><PAGE NAME=b><TEST NAME=y/></PAGE></INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  InterfacePage* page = driver_.Page();
  int closings = 0;
  // The reaction closes the page on kPageSectionShown and tries again inside kPageClosing.
  // closings shows that the close message is still sent only once.
  driver_.react = [&](int32_t message) {
    if (message == kPageSectionShown || message == kPageClosing) InterfacePage::Close(page);
    if (message == kPageClosing) ++closings;
  };
  // Asked while the section is being shown, the close waits until the showing is done.
  EXPECT_EQ(InterfacePage::ShowSectionByName(page, "b"), kPlatformNoError);
  EXPECT_FALSE(driver_.IsOpen());
  EXPECT_EQ(closings, 1);
  // The close still took down section b's element y in the usual removal order.
  EXPECT_EQ(page_test::Last(MessagesOf("y"), 2), page_test::RemoveOrder());
}

TEST_F(Pages, ElementCallsByPosition) {
  const std::string folder =
      driver_.WritePages("calls", "<INTERFACE><PAGE><TEST NAME=a RECT=10,10,20,20/><TEST NAME=b RECT=30,30,40,40/>"
                                  "</PAGE></INTERFACE>");
  ASSERT_EQ(driver_.Open(folder), kPlatformNoError);
  InterfacePage* page = driver_.Page();
  Rect rect;
  // Index -1 and index 2 are refused with different codes; the page has two elements, numbered 0
  // and 1.
  EXPECT_EQ(InterfacePage::GetElementRect(page, -1, &rect), kPlatformErrListFull);
  EXPECT_EQ(InterfacePage::GetElementRect(page, 2, &rect), kPlatformErrBadReference);
  ASSERT_EQ(InterfacePage::GetElementRect(page, 1, &rect), kPlatformNoError);
  const Rect b{30, 30, 40, 40};
  EXPECT_TRUE(Rect::Equal(&rect, &b));
  page_test::Log().clear();
  const Rect moved{5, 5, 15, 15};
  // Setting a rectangle sends exactly one message, kElementSetRect, to element a.
  ASSERT_EQ(InterfacePage::SetElementRect(page, 0, &moved), kPlatformNoError);
  EXPECT_EQ(MessagesOf("a"), (std::vector<int32_t>{kElementSetRect}));
  InterfacePage::GetElementRect(page, 0, &rect);
  EXPECT_TRUE(Rect::Equal(&rect, &moved));
  page_test::Log().clear();
  ASSERT_EQ(InterfacePage::SetElementEnabled(page, 1, false), kPlatformNoError);
  // Disabling b sends kElementSetEnabled and then two kElementFillFocusOrder messages.
  EXPECT_EQ(MessagesOf("b"), (std::vector<int32_t>{kElementSetEnabled, kElementFillFocusOrder, kElementFillFocusOrder}));
  uint8_t enabled = 1;
  EXPECT_EQ(InterfacePage::GetElementEnabled(page, 1, &enabled), kPlatformNoError);
  EXPECT_EQ(enabled, 0);
  const Rect area{0, 0, 400, 300}, shifted{10, 0, 410, 300};
  // Moving the page area 10 pixels right moves element rects with it, so b's left edge goes from
  // 30 to 40. The area is then put back.
  ASSERT_EQ(InterfacePage::MoveTo(page, &shifted), kPlatformNoError);
  InterfacePage::GetElementRect(page, 1, &rect);
  EXPECT_EQ(rect.left, 40);
  InterfacePage::MoveTo(page, &area);
  page_test::Log().clear();
  // Deactivating the page sends kElementGetEnabled to "a" as its first message and sets
  // page->active to 0.
  ASSERT_EQ(InterfacePage::SetActive(page, false, true), kPlatformNoError);
  EXPECT_EQ(MessagesOf("a").front(), kElementGetEnabled);
  EXPECT_EQ(page->active, 0);
}

}  // namespace
