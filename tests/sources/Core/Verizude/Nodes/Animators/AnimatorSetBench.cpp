// Characters animated per 33 ms frame: each plays the sample characters' looping walk over their
// seven-bone skeleton through an animator set of one shared animation set (the manager's), on
// the null driver, with its root motion measured.
#include "Core/Verizude/Nodes/Animators/AnimatorSet.h"

#include "Data/Collada/irrutils.h"
#include "Game/ObjectsSub/Animations/AnimSetManager.h"
#include "support/AnimDictRows.h"
#include "support/CrateAnimators.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr unsigned ANIMATOR_FRAME_MS = 33;
constexpr int BONES = 7;
constexpr int WALK = 0;
constexpr int TEMPLATE = 1;
constexpr int SET = 1;

std::string Clip(const char* name)
{
    return std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/animations/" + name + ".bdae";
}

/// count characters walking on their skeletons.
class WalkingCharacters
{
public:
    explicit WalkingCharacters(int count)
    {
        m_sets.AddTemplateAnim(SET, TEMPLATE);
        for (int i = 0; i < count; ++i)
        {
            Character character;
            character.Root = ferrix::collada::CColladaDatabase::constructScene(
                m_driver.get(), Clip("template").c_str());
            character.Animator = m_sets.GetAnimator(SET);
            if (!character.Root || !character.Animator ||
                character.Animator->SetCurrentAnimation(WALK) < 0)
            {
                continue;
            }
            character.Animator->getTimelineCtrl()->setLoop(true);
            character.Root->addAnimator(character.Animator.get());
            character.Animator->GetApplicator().SetRefNode(
                findSceneNodeRef(character.Root.get(), "Bip01"));
            m_characters.push_back(std::move(character));
        }
    }
    ~WalkingCharacters()
    {
        for (Character& character : m_characters)
        {
            character.Root->removeAnimators();
        }
        m_characters.clear();
        m_sets.Flush();
    }

    /// One frame of every character; the sum of their root motion in x.
    float Frame()
    {
        m_clock += ANIMATOR_FRAME_MS;
        float moved = 0.0f;
        for (Character& character : m_characters)
        {
            character.Animator->animateNode(character.Root.get(), m_clock);
            moved += character.Animator->GetApplicator().GetDelta().x;
        }
        return moved;
    }
    int Count() const { return static_cast<int>(m_characters.size()); }

private:
    struct Character
    {
        boost::intrusive_ptr<ferrix::collada::CRootSceneNode> Root;
        boost::intrusive_ptr<AnimatorSet> Animator;
    };

    AnimationFiles m_files;
    AnimDictRows m_rows{{Clip("walk"), Clip("template")}};
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    AnimSetManager m_sets;
    std::vector<Character> m_characters;
    unsigned m_clock = 0;
};

void BM_CharactersAnimatedPerFrame(benchmark::State& state)
{
    WalkingCharacters characters(static_cast<int>(state.range(0)));
    if (characters.Count() != state.range(0))
    {
        state.SkipWithError("the sample characters' clips did not load");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(characters.Frame());
    }
    state.counters["bones/frame"] = static_cast<double>(characters.Count() * BONES);
    state.counters["bones/s"] = benchmark::Counter(
        static_cast<double>(characters.Count() * BONES) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CharactersAnimatedPerFrame)->Arg(1)->Arg(10)->Arg(50)->Arg(200);

}  // namespace
