// The spell record.
#include "game/rules/spell_record.h"

#include "game/graphics/animation_set.h"
#include "game/rules/conditions.h"
#include "game/rules/record_reading.h"
#include "game/shell/data/data_paths.h"
#include "game/shell/data/string_utils.h"

SpellRecord::SpellRecord() = default;

// Fields are read in the file's order, so reordering any read shifts every later field: the text,
// ten 16-bit values, the effect number stored as text, four more values, the modifiers, a flagged
// condition, the events, the picture name and two display settings.
SpellRecord::SpellRecord(DataStream& stream) : NamedRecord(stream) {
  stream.ReadPString(text);
  for (int16_t* value : {&firstValue, &magicCost, &duration, &kindValue, &targetKind, &sixthValue, &damageMin,
                         &damageMax, &damageKind, &effectKind}) {
    *value = stream.ReadInt16();
  }
  std::string number;
  stream.ReadPString(number);
  effectNumber = ParseInt(number);
  for (int16_t* value : {&extraA, &extraB, &rangeMin, &rangeMax}) *value = stream.ReadInt16();
  for (int16_t& modifier : modifiers) modifier = stream.ReadInt16();
  if (ReadRecordFlag(stream)) condition = std::make_unique<ScriptAction>(stream);
  // The first four events fill the slots; the rest are read and dropped.
  int32_t eventCount = ReadRecordCount(stream);
  for (int32_t i = 0; i < eventCount; ++i) {
    auto event = std::make_unique<ScriptEvent>(stream);
    // Events past the slots are still built so that the stream moves past their bytes; only the
    // first four are kept.
    if (i < kSpellEventSlots) events[static_cast<size_t>(i)] = std::move(event);
  }
  stream.ReadPString(pictureName);
  NormalizePath(pictureName);
  repeatAnimation = stream.ReadInt16();
  showOnTarget = ReadRecordFlag(stream);
  SetLoaded(true);
}

SpellRecord::~SpellRecord() = default;

PictureRef* SpellRecord::GetAnimation() {
  // The picture is built once, on first request, from pictureName; an empty name leaves it null
  // unless SetAnimation supplied one.
  if (animation_ == nullptr && !pictureName.empty()) {
    std::string path;
    PicturePath(path, pictureName);
    animation_ = std::make_unique<PictureRef>(path);
  }
  return animation_.get();
}

void SpellRecord::SetAnimation(std::unique_ptr<PictureRef> animation) { animation_ = std::move(animation); }

// A spell without a condition always passes.
bool SpellRecord::ConditionsHold() const { return condition == nullptr || EvaluateConditions(*condition); }

void SpellRecord::RunEvent(int32_t index) const {
  // An index outside the four slots runs nothing, a negative one too (it would be read from before the slots).
  if (index < 0 || index >= kSpellEventSlots) return;
  RunEventRecord(events[static_cast<size_t>(index)].get());
}
