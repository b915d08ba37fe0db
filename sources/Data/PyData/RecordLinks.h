#pragma once

#include <cstdint>
#include <vector>

/// Bounded walks over the links between design-data rows that the data may close into cycles:
/// effect sets that nest other effect sets, and animation templates whose steps redirect to
/// other templates. Each walk visits a row at most once, so a cycle in the data ends the walk
/// instead of looping. They read the loaded tables; main thread only.
namespace RecordLinks
{

/// The deepest template level an animation plays at: the template asked for is level 0, and a
/// redirecting step at the last level starts nothing.
constexpr std::int32_t MAX_ANIM_TEMPLATE_LEVEL = 2;

/// The effect files (rows of Arrays::EffectDict) that the effect set at effectRow of
/// Arrays::AnimatedEffectTable plays, its nested sets' included, in first-use order and each
/// once. Steps with File -1 and nested sets outside the table add nothing; empty for a row
/// outside the table.
std::vector<std::int32_t> CollectEffectFiles(std::int32_t effectRow);

/// The animations (rows of Arrays::AnimDict) that the template at templateRow of
/// Arrays::AnimTable may play, following redirecting steps down to MAX_ANIM_TEMPLATE_LEVEL, in
/// first-use order and each once. Steps with Anim -1 add nothing; empty for a row outside the
/// table.
std::vector<std::int32_t> CollectTemplateAnimations(std::int32_t templateRow);

}  // namespace RecordLinks
