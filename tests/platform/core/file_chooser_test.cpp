// The file and folder choosers: through the dialog (answered by the host's test seam) and on the console (a
// script of answers as standard input would give them).
#include "platform/core/file_chooser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/testing.h"
#include "tests/support/chooser_fixture.h"

namespace {

// Each test starts with the file data/a.txt and the folder data/sub, which holds b.txt.
class FileChooser : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    temp_.WriteFile("data/a.txt", "a");
    temp_.WriteFile("data/sub/b.txt", "b");
  }
  void TearDown() override {
    // The console is detached before the chosen folder is released and the base fixture tears
    // down.
    CloseScript();
    if (chosen_ != 0) PlatformReleaseFolder(chosen_);
    ChooserTest::TearDown();
  }

  // Console answers come from script; what the choosers print is read back by Printed().
  void Script(const std::string& script) {
    // Earlier streams are closed first so a second call to Script does not leak them.
    CloseScript();
    script_ = script;
    // fmemopen reads from script_'s own buffer, so script_ is a member that outlives in_.
    in_ = fmemopen(script_.data(), script_.size(), "r");
    // open_memstream updates outText_ and outSize_ on each flush or close.
    out_ = open_memstream(&outText_, &outSize_);
    PlatformSetChooserConsole(in_, out_);
  }
  void CloseScript() {
    // The chooser console is reset before the FILE objects are closed, so it never keeps a closed
    // stream.
    PlatformSetChooserConsole(nullptr, nullptr);
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    // The open_memstream buffer belongs to the caller after fclose, so it is freed here.
    std::free(outText_);
    in_ = out_ = nullptr;
    outText_ = nullptr;
    outSize_ = 0;
  }
  std::string Printed() {
    // A flush makes outText_ and outSize_ cover everything printed so far.
    std::fflush(out_);
    return std::string(outText_, outSize_);
  }
  std::string FolderText(FolderRef folder) {
    char path[300];
    // An empty name gives the folder's own full path.
    EXPECT_EQ(PlatformGetFullPath(folder, "", path, sizeof(path)), kPlatformNoError);
    return path;
  }

  // The full path text the file manager gives for a folder of the test's.
  std::string Full(const std::string& relative) { return "C:" + temp_.PosixPath(relative); }

  std::string script_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  char* outText_ = nullptr;
  size_t outSize_ = 0;
  // 0 means no folder chosen; TearDown releases any other value.
  FolderRef chosen_ = 0;
  // The name starts as "x" so the tests can see a chooser clear it on cancel or in folder mode.
  char name_[kChooserNameSize] = "x";
};

TEST_F(FileChooser, DialogSplitsTheChosenFileIntoFolderAndName) {
  // The host's test seam answers the next dialog with this Windows path.
  HostTestAnswerFileChooser(temp_.WindowsPath("data\\a.txt").c_str());
  ASSERT_EQ(PlatformChooseFileToOpen(nullptr, false, 0, &chosen_, name_), kPlatformNoError);
  EXPECT_STREQ(name_, "a.txt");
  EXPECT_EQ(FolderText(chosen_), Full("data"));
  EXPECT_EQ(HostTestFileChoosers().back().title, "Select a file");
  EXPECT_EQ(HostTestFileChoosers().back().flags, 0x1800u);
}

TEST_F(FileChooser, DialogWithTheFolderFlagGivesTheFolderOfThePickedItem) {
  HostTestAnswerFileChooser(temp_.WindowsPath("data\\a.txt").c_str());
  // With the folder flag, the name comes back empty and the folder is the one holding the picked
  // item. An empty prompt still gives the default title.
  ASSERT_EQ(PlatformChooseFileToOpen("", true, 0, &chosen_, name_), kPlatformNoError);
  EXPECT_STREQ(name_, "");
  EXPECT_EQ(FolderText(chosen_), Full("data"));
  EXPECT_EQ(HostTestFileChoosers().back().title, "Select a folder");
}

TEST_F(FileChooser, DialogCancelGivesNoReferenceAndNoName) {
  // A null answer makes the dialog report a cancel.
  HostTestAnswerFileChooser(nullptr);
  EXPECT_EQ(PlatformChooseFileToOpen("Open", false, 0, &chosen_, name_), kPlatformErrCancelled);
  EXPECT_EQ(chosen_, 0);
  EXPECT_STREQ(name_, "");
  // exists starts at 7 so the test can see a cancelled save reset it to 0.
  uint8_t exists = 7;
  HostTestAnswerFileChooser(nullptr);
  EXPECT_EQ(PlatformChooseFileToSave("Save", "x.ksv", &exists, &chosen_, name_), kPlatformErrCancelled);
  EXPECT_EQ(chosen_, 0);
  EXPECT_EQ(exists, 0);
}

TEST_F(FileChooser, DialogSaveReportsWhetherTheNameExists) {
  struct Case {
    const char* relative;
    uint8_t exists;
  } cases[] = {{"data\\a.txt", 1}, {"data\\new.ksv", 0}};
  for (const Case& c : cases) {
    // exists starts at 9 so that each case shows the call wrote both 1 and 0.
    uint8_t exists = 9;
    HostTestAnswerFileChooser(temp_.WindowsPath(c.relative).c_str());
    ASSERT_EQ(PlatformChooseFileToSave(nullptr, "hero game.ksv", &exists, &chosen_, name_), kPlatformNoError);
    EXPECT_EQ(exists, c.exists) << c.relative;
    EXPECT_EQ(FolderText(chosen_), Full("data"));
    // Each pass receives a new folder reference, so it is released inside the loop.
    PlatformReleaseFolder(chosen_);
    chosen_ = 0;
  }
  HostFileChooserRecord shown = HostTestFileChoosers().back();
  EXPECT_EQ(shown.title, "Save As");
  EXPECT_EQ(shown.proposedName, "hero game.ksv");
  EXPECT_EQ(shown.flags, 0x8802u);
}

TEST_F(FileChooser, ConsoleOpenAsksAgainUntilAnAnswerFits) {
  // A missing file and a folder are each refused with a message and a blank line, then the prompt
  // is shown again. Words after the name on the third line are dropped.
  Script("missing.txt\ndata/sub\ndata/a.txt trailing words\n");
  ASSERT_EQ(PlatformChooseFileToOpen(nullptr, false, 0, &chosen_, name_), kPlatformNoError);
  EXPECT_STREQ(name_, "a.txt");
  EXPECT_EQ(FolderText(chosen_), Full("data"));
  EXPECT_EQ(Printed(),
            "Select a file: There is no such file.\n\n"
            "Select a file: That is not a file!\n\n"
            "Select a file: ");
}

TEST_F(FileChooser, ConsoleOpenOfAFolder) {
  // In folder mode a file is refused, and the prompt text is printed followed by a blank.
  Script("data/a.txt\ndata/sub\n");
  ASSERT_EQ(PlatformChooseFileToOpen("Pick:", true, 0, &chosen_, name_), kPlatformNoError);
  EXPECT_STREQ(name_, "");
  EXPECT_EQ(FolderText(chosen_), Full("data/sub"));
  EXPECT_EQ(Printed(), "Pick: That is not a folder!\n\nPick: ");
}

TEST_F(FileChooser, ConsoleEmptyAnswerOrEndOfInputCancels) {
  // Both an empty line and end of input cancel without a folder.
  for (const char* script : {"\n", ""}) {
    Script(script);
    EXPECT_EQ(PlatformChooseFileToOpen(nullptr, false, 0, &chosen_, name_), kPlatformErrCancelled);
    EXPECT_EQ(chosen_, 0);
  }
}

TEST_F(FileChooser, ConsoleSaveAsksBeforeReplacing) {
  // Two refusals (n, then an empty line), an unknown key that asks again, then yes.
  Script("data/a.txt\nn\ndata/a.txt\n\ndata/a.txt\nq\ny\n");
  uint8_t exists = 0;
  ASSERT_EQ(PlatformChooseFileToSave(nullptr, nullptr, &exists, &chosen_, name_), kPlatformNoError);
  EXPECT_EQ(exists, 1);
  EXPECT_STREQ(name_, "a.txt");
  // Trace: the first existing name gets the long question and "n". The second gets only "[y/N] : "
  // and an empty line. The third gets "[y/N] : ", then "q" shows "[y/N] : " again before "y"
  // accepts.
  const std::string long_question = "A file with that name already exists. Replace it? [y/N] : ";
  EXPECT_EQ(Printed(), "Enter a file name: " + long_question + "Enter a file name: [y/N] : Enter a file name: " +
                           "[y/N] : [y/N] : ");
}

TEST_F(FileChooser, ConsoleSaveRepeatsTheLongQuestionEveryFifthTime) {
  std::string script;
  // data/sub is an existing folder, so each pass asks the folder form of the question. With i from
  // 0 to 5, only passes 0 and 5 print the long question. "new.ksv" has no folder part, so the
  // folder is the temporary folder's root.
  for (int i = 0; i < 6; ++i) script += "data/sub\nn\n";
  script += "new.ksv\n";
  Script(script);
  uint8_t exists = 1;
  ASSERT_EQ(PlatformChooseFileToSave("Name?", nullptr, &exists, &chosen_, name_), kPlatformNoError);
  EXPECT_EQ(exists, 0);
  EXPECT_STREQ(name_, "new.ksv");
  EXPECT_EQ(FolderText(chosen_), "C:" + temp_.Posix());
  const std::string long_question = "A folder with that name already exists. Replace it? [y/N] : ";
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += "Name? " + (i % 5 == 0 ? long_question : std::string("[y/N] : "));
  expected += "Name? ";
  EXPECT_EQ(Printed(), expected);
}

// A program without a module handle of its own shows no dialog: both choosers ask on the console, even where a
// dialog would have been answered.
TEST_F(FileChooser, WithoutAModuleHandleTheConsoleAsks) {
  // The guard gives the module handle back even when an ASSERT returns early.
  struct WithoutModule {
    WithoutModule() { HostTestWithholdProgramModule(true); }
    ~WithoutModule() { HostTestWithholdProgramModule(false); }
  } withoutModule;
  // This queued dialog answer goes unused: the console script decides, and no dialog record is
  // kept.
  HostTestAnswerFileChooser(temp_.WindowsPath("data\\sub\\b.txt").c_str());
  Script("data/a.txt\n");
  ASSERT_EQ(PlatformChooseFileToOpen(nullptr, false, 0, &chosen_, name_), kPlatformNoError);
  EXPECT_STREQ(name_, "a.txt");
  EXPECT_EQ(FolderText(chosen_), Full("data"));
  EXPECT_EQ(Printed(), "Select a file: ");
  PlatformReleaseFolder(chosen_);
  chosen_ = 0;
  Script("data/new.ksv\n");
  uint8_t exists = 1;
  ASSERT_EQ(PlatformChooseFileToSave(nullptr, "x.ksv", &exists, &chosen_, name_), kPlatformNoError);
  EXPECT_EQ(exists, 0);
  EXPECT_STREQ(name_, "new.ksv");
  EXPECT_EQ(Printed(), "Enter a file name: ");
  EXPECT_TRUE(HostTestFileChoosers().empty());
}

TEST_F(FileChooser, ConsoleReadsStandardInputByDefault) {
  // The script arrives on the process's standard input, as from a pipe.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string script = "data/a.txt\n";
  ASSERT_EQ(write(ends[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  // Closing the write end lets the reader see end of input after the script.
  close(ends[1]);
  int savedIn = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  close(ends[0]);
  // Clearing stdin's error and end-of-file flags lets reads from the new descriptor succeed.
  clearerr(stdin);
  Script("");
  // A null input makes the chooser read the process's standard input, while its output is still
  // captured.
  PlatformSetChooserConsole(nullptr, out_);
  PlatformError error = PlatformChooseFileToOpen(nullptr, false, 0, &chosen_, name_);
  // Standard input is restored before any ASSERT can leave the test with it redirected.
  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
  clearerr(stdin);
  ASSERT_EQ(error, kPlatformNoError);
  EXPECT_STREQ(name_, "a.txt");
  EXPECT_EQ(Printed(), "Select a file: ");
}

}  // namespace
