// Active effects: a new effect lasts its spell's duration; the saved form shifts the spell's name and finds the
// spell again by name.
#include "game/rules/active_effect.h"

#include <gtest/gtest.h>

#include "game/rules/spell_record.h"
#include "game/shell/data/string_utils.h"
#include "game/shell/record_lists.h"
#include "tests/support/archive_fixtures.h"
#include "tools/scenario_writer/record_writer.h"

namespace {

namespace sw = scenario_writer;

// The fixture reads one spell with a duration of 6 into the spell list before each test and clears
// the list afterwards, so every name lookup in these tests sees only that spell.
class ActiveEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sw::SpellSpec fields;
    fields.duration = 6;
    auto stream = test_support::MemoryStreamOver(sw::EncodeSpell(fields));
    // The spec sets no name, and the assertion below checks that the spell read from this path is
    // found as "Fog".
    stream->SetPath("Players/Spells/Fog.spl");
    ReadSpellFile(*stream);
    ASSERT_NE(FindSpellByName("Fog"), nullptr);
  }
  void TearDown() override { ClearSpellList(); }
};

// A new effect takes its remaining count from the spell's duration, 6 here.
TEST_F(ActiveEffectTest, ANewEffectLastsItsSpellsDuration) {
  ActiveEffect effect(FindSpellByName("Fog"));
  EXPECT_EQ(effect.spell, FindSpellByName("Fog"));
  EXPECT_EQ(effect.remaining, 6);
  EXPECT_EQ(effect.started, 0);
  EXPECT_EQ(effect.restored, 0);
  // With no spell there is no duration to take, so the count starts at 0.
  EXPECT_EQ(ActiveEffect(nullptr).remaining, 0);
}

TEST_F(ActiveEffectTest, TheSavedFormShiftsTheSpellNameAndRestoresTheEffectStarted) {
  sw::Bytes bytes = sw::StreamBytes([](DataStream& stream) {
    // The effect restored with a count of 4 is expected back with remaining 4 and started 1 once
    // read.
    std::unique_ptr<ActiveEffect> effect = ActiveEffect::Restore(FindSpellByName("Fog"), 4);
    effect->WriteToSave(stream);
    // A second record without a spell follows, so the second read below must give a null spell.
    ActiveEffect(nullptr).WriteToSave(stream);
  });
  std::string shifted = "Fog";
  ScrambleString(shifted, true);
  ASSERT_GE(bytes.size(), 4u);
  // Byte 0 holds the name's length, 3 for "Fog", and bytes 1 to 3 hold the shifted name.
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), shifted);

  auto stream = test_support::MemoryStreamOver(bytes);
  std::unique_ptr<ActiveEffect> effect = ActiveEffect::ActiveEffectFromSave(*stream);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->spell, FindSpellByName("Fog"));
  EXPECT_EQ(effect->remaining, 4);
  EXPECT_EQ(effect->started, 1);
  EXPECT_EQ(effect->restored, 1);
  std::unique_ptr<ActiveEffect> withoutSpell = ActiveEffect::ActiveEffectFromSave(*stream);
  ASSERT_NE(withoutSpell, nullptr);
  EXPECT_EQ(withoutSpell->spell, nullptr);
  // Past the end of the data the name reads empty and the count 0: an effect without a spell.
  std::unique_ptr<ActiveEffect> pastTheEnd = ActiveEffect::ActiveEffectFromSave(*stream);
  ASSERT_NE(pastTheEnd, nullptr);
  EXPECT_EQ(pastTheEnd->spell, nullptr);
  EXPECT_EQ(pastTheEnd->remaining, 0);
  EXPECT_EQ(pastTheEnd->restored, 1);
}

TEST_F(ActiveEffectTest, AnEffectWhoseSpellIsGoneComesBackWithoutIt) {
  sw::Bytes bytes = sw::StreamBytes([](DataStream& stream) {
    // No spell is named "Gone", so the lookup fails, yet the count 2 is still read into remaining.
    stream.WritePString("Gone", true);
    stream.WriteInt16(2);
  });
  auto stream = test_support::MemoryStreamOver(bytes);
  std::unique_ptr<ActiveEffect> effect = ActiveEffect::ActiveEffectFromSave(*stream);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->spell, nullptr);
  EXPECT_EQ(effect->remaining, 2);
  EXPECT_EQ(effect->restored, 1);
}

}  // namespace
