// The flow actions: global variables changed by every operation, conditions, calls, chance, the event message
// answered through the modal-dialog driver, and the typed answer.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/rules/action_handlers.h"
#include "game/rules/game_state.h"
#include "game/rules/script_engine.h"
#include "game/shell/data/data_stream.h"
#include "game/shell/data/game_random.h"
#include "host/testing_sound.h"
#include "tests/support/archive_fixtures.h"
#include "tests/support/script_harness.h"

namespace {

namespace sw = scenario_writer;
using namespace test_support::script;
using test_support::ShownDialog;

// Each test builds its scenario, calls Load, then runs actions; these four are the only globals
// the scenario names, so any other name, like gb_none below, finds nothing to change.
class FlowActionsTest : public test_support::ScriptHarness {
 protected:
  void SetUp() override {
    ScriptHarness::SetUp();
    Config().globalNames = {"gb_v", "gb_a", "gb_b", "gb_after"};
  }
  // Runs one action alone, as the only action of a running event.
  void RunAction(const sw::ActionSpec& action) {
    // A fresh event holding only this action, so no label or earlier run can affect it; Made turns
    // the writer's spec into the action the event runs.
    ScriptEvent event;
    event.mainActions.push_back(Made(action));
    event.Run();
  }
};

TEST_F(FlowActionsTest, ChangeGlobalByEachOperation) {
  Load();
  // The operations as the cases show them: 1 sets the expanded value (the &&Gold part expands to
  // nothing here), 2 adds numbers or joins texts, 3 subtracts, 4 multiplies, 5 divides toward
  // zero, and an unknown 9 keeps the start. Worked numbers: -10 / 3 gives -3, not -4; -2147483648
  // / -1 wraps back to itself; 7 / 0 leaves 7; "xyz" plus "0" gives "0" rather than joining.
  struct Case {
    const char* start;
    int32_t operation;
    const char* value;
    const char* result;
  } cases[] = {
      {"old", 1, "new &&Gold", "new "},
      {"5", 2, "3", "8"},
      {"abc", 2, "def", "abcdef"},
      {"xyz", 2, "0", "0"},
      {"2", 3, "5", "-3"},
      {"-4", 4, "6", "-24"},
      {"-10", 5, "3", "-3"},
      {"-10", 5, "2", "-5"},
      {"-2147483648", 5, "-1", "-2147483648"},
      {"7", 5, "0", "7"},
      // Results are 32-bit numbers: past the limits they wrap.
      {"2147483647", 2, "1", "-2147483648"},
      {"-2147483648", 3, "1", "2147483647"},
      {"100000", 4, "100000", "1410065408"},
      {"7", 9, "1", "7"},
  };
  // Each case sets its start first, so no case depends on the one before. For the wrap case,
  // 100000 * 100000 = 10000000000, less 2 * 4294967296, leaves 1410065408.
  for (const Case& c : cases) {
    SetGlobal("gb_v", c.start);
    RunAction(ChangeGlobal("gb_v", c.operation, c.value));
    EXPECT_EQ(Global("gb_v"), c.result) << c.start << " op " << c.operation << " " << c.value;
  }
  // A variable the scenario does not name changes nothing.
  RunAction(ChangeGlobal("gb_none", 1, "x"));
}

// A variable keeps its whole value while the game runs; only a saved game keeps no more than 255 bytes of it.
TEST_F(FlowActionsTest, AVariableKeepsItsWholeValueAndASavedGameKeeps255Bytes) {
  Load();
  SetGlobal("gb_v", std::string(250, 'a'));
  RunAction(ChangeGlobal("gb_v", 2, "bcdefghij"));
  EXPECT_EQ(Global("gb_v"), std::string(250, 'a') + "bcdefghij");
  RunAction(Set("gb_v", std::string(300, 'z')));
  EXPECT_EQ(Global("gb_v"), std::string(300, 'z'));

  // Saves every global entry into a byte buffer, clears gb_v so only the buffer can restore it,
  // then reads the values back: the 300 'z' return as 255.
  sw::Bytes saved = sw::StreamBytes([](DataStream& stream) { WriteGlobalEntries(stream); });
  SetGlobal("gb_v", "");
  auto stream = test_support::MemoryStreamOver(saved);
  ReadGlobalEntryValues(*stream);
  EXPECT_EQ(Global("gb_v"), std::string(255, 'z'));
}

TEST_F(FlowActionsTest, DrawingANumberStaysWithinTheRangeAndFollowsTheSeed) {
  // Load is given the seed 11. Each value drawn with operation 6 and operand "10" must lie in
  // 0..10, both ends included.
  Load(11);
  std::vector<std::string> first;
  for (int i = 0; i < 40; ++i) {
    RunAction(ChangeGlobal("gb_v", 6, "10"));
    int32_t drawn = std::stoi(Global("gb_v"));
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 10);
    first.push_back(Global("gb_v"));
  }
  // Seeding again with the same 11 must replay the 40 draws one for one.
  SeedRandom(11);
  for (int i = 0; i < 40; ++i) {
    RunAction(ChangeGlobal("gb_v", 6, "10"));
    EXPECT_EQ(Global("gb_v"), first[static_cast<size_t>(i)]);
  }
}

TEST_F(FlowActionsTest, ConditionsCallsAndChanceJumpToTheirLabels) {
  // Each jump runs its labelled action and then returns to the main list. The condition sets gb_v,
  // Call still appends "!" to gb_a afterwards, and the chance reads its percentage from gb_b.
  AddEvent("Main", {{If("gb_a,is equal to,go", "yes", "no"), Call("Sub"), Chance("&&gb_b", "sure", "never")},
                    {Labelled("yes", Set("gb_v", "yes")), Labelled("no", Set("gb_v", "no")),
                     Labelled("sure", Set("gb_after", "p1")), Labelled("never", Set("gb_after", "p2"))}});
  AddEvent("Sub", {{ChangeGlobal("gb_a", 2, "!")}});
  Load();
  struct Case {
    const char* a;
    const char* chance;
    const char* branch;
    const char* drawn;
  } cases[] = {
      {"go", "100", "yes", "p1"},
      {"stop", "0", "no", "p2"},
      {"go", "-5", "yes", "p1"},
  };
  for (const Case& c : cases) {
    // Twenty rounds per case, so that 100 and 0, and -5 taken like 100, give their branch every
    // time rather than by a lucky draw.
    for (int round = 0; round < 20; ++round) {
      SetGlobal("gb_a", c.a);
      SetGlobal("gb_b", c.chance);
      Run("Main");
      EXPECT_EQ(Global("gb_v"), c.branch);
      EXPECT_EQ(Global("gb_a"), std::string(c.a) + "!");
      EXPECT_EQ(Global("gb_after"), c.drawn) << "chance " << c.chance;
    }
  }
}

TEST_F(FlowActionsTest, AMessageChoiceRunsItsLabel) {
  AddEvent("Main", {{Message("Which way, &&Name?", {{"Left", "left"}, {"Stay", ""}, {"Right", "right"}}),
                     Set("gb_after", "yes")},
                    {Labelled("left", Set("gb_v", "went left")), Labelled("right", Set("gb_v", "went right"))}});
  Load();
  // The answer is queued before the run and counts choices from 1, so choice 3 is "Right"; after
  // its label, the main list goes on and sets gb_after.
  AnswerChoice(3);
  Run("Main");
  EXPECT_EQ(Global("gb_v"), "went right");
  EXPECT_EQ(Global("gb_after"), "yes");
  // A choice without a label only closes the message.
  AnswerChoice(2);
  SetGlobal("gb_v", "");
  Run("Main");
  EXPECT_EQ(Global("gb_v"), "");
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0].kind, ShownDialog::Kind::kMessage);
  // &&Name in the message text expands to the player's name, Hero here.
  EXPECT_EQ(Shown()[0].text, "Which way, Hero?");
  EXPECT_EQ(Shown()[0].choices, (std::vector<std::string>{"Left", "Stay", "Right"}));
  EXPECT_EQ(GetMessageChoiceText(), "");
}

TEST_F(FlowActionsTest, AChosenLabelHoldingEndEndsTheEvent) {
  AddEvent("Ask", {{Message("Go on?", {{"No", "stop"}, {"Yes", "go"}}), Set("gb_after", "yes")},
                   {Labelled("stop", End()), Labelled("go", Set("gb_v", "going"))}});
  Load();
  AnswerChoice(1);
  Run("Ask");
  // Choice 1 jumps to a label holding End, so the action after the message never runs.
  EXPECT_EQ(Global("gb_after"), "");
  AnswerChoice(2);
  Run("Ask");
  EXPECT_EQ(Global("gb_v"), "going");
  EXPECT_EQ(Global("gb_after"), "yes");
}

TEST_F(FlowActionsTest, AMessagePictureComesFromTheEventPictures) {
  AddPicture("Events/Pics/Door.pct", sw::Canvas(120, 80, sw::Rgb{200, 10, 10}));
  AddEvent("Picture", {{Message("", {}, "Door"), Set("gb_v", "shown")}});
  AddEvent("Missing", {{Message("", {}, "Gone"), Set("gb_a", "went on")}});
  Load();
  // One answer is queued for the single dialog this test expects to be shown.
  AnswerMessage();
  Run("Picture");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, "");
  EXPECT_EQ(Shown()[0].pictureWidth, 120);
  EXPECT_EQ(Shown()[0].pictureHeight, 80);
  EXPECT_EQ(Global("gb_v"), "shown");
  // A picture that does not load leaves nothing to show: no dialog.
  Run("Missing");
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Global("gb_a"), "went on");
}

TEST_F(FlowActionsTest, AMessageMovieIsOpenedByNameAndScaled) {
  std::filesystem::create_directories(temp_.PosixPath("Data/Movies"));
  ASSERT_TRUE(HostTestWriteMovie(temp_.PosixPath("Data/Movies/clip.mov").c_str(), 16, 8, 2, 10,
                                 {0x00FF0000u, 0x0000FF00u}, false));
  sw::ActionSpec movie = Message("", {}, "Ignored");
  // The movie's name carries a factor after "**": the 16 by 8 movie is expected at 48 by 24, three
  // times its size, while the plain name keeps 16.
  movie.params[8] = "clip.mov**3";
  movie.params[9] = "1";
  sw::ActionSpec unscaled = movie;
  unscaled.params[1] = "Watch.";
  unscaled.params[8] = "clip.mov";
  AddEvent("Movie", {{movie}});
  AddEvent("Unscaled", {{unscaled}});
  Load();
  AnswerMessage();
  AnswerMessage();
  Run("Movie");
  Run("Unscaled");
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_TRUE(Shown()[0].movie);
  EXPECT_EQ(Shown()[0].pictureWidth, 48);
  EXPECT_EQ(Shown()[0].pictureHeight, 24);
  EXPECT_EQ(Shown()[1].text, "Watch.");
  EXPECT_EQ(Shown()[1].pictureWidth, 16);
}

TEST_F(FlowActionsTest, TheTypedAnswerChoosesTheLabelExactly) {
  AddEvent("Main", {{Ask("Password?", "yes", "match", "other")},
                    {Labelled("match", Set("gb_v", "match")), Labelled("other", Set("gb_v", "other"))}});
  Load();
  // The answer must match "yes" byte for byte: "Yes" takes the other label, and the entered text
  // keeps the case it was typed in.
  AnswerText("Yes");
  Run("Main");
  EXPECT_EQ(Global("gb_v"), "other");
  EXPECT_EQ(GetEnteredText(), "Yes");
  AnswerText("yes");
  Run("Main");
  EXPECT_EQ(Global("gb_v"), "match");
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1].kind, ShownDialog::Kind::kTextInput);
  EXPECT_EQ(Shown()[1].text, "Password?");
  EXPECT_EQ(Shown()[1].maxLength, 0);  // a label reads as no limit
}

}  // namespace
