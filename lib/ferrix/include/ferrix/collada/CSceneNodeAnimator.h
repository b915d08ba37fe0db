#pragma once

#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/collada/animation_track/CApplicatorInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace ferrix::collada
{

/// Plays the animations of one scene file's animation library on the subtree it is bound to:
/// one binding per animation, a timeline over the file's clips, and the key block of the
/// current clip and time from the streaming manager (none without one). Holds the file.
/// Counted; main thread only.
class CSceneNodeAnimator : public ISceneNodeAnimator
{
public:
    /// An animator over database's clips with no bindings yet (count 1, the caller's).
    explicit CSceneNodeAnimator(const CColladaDatabase& database);
    ~CSceneNodeAnimator() override;

    /// Writes "BlendOutWeight" (editable), the read-only "Start", "End" and "Length" in
    /// seconds, "Interpolation Type" (editable), and the read-only "Binded to" (the bound
    /// node's uid, empty while unbound) and "Source" (the scene file's name, empty without one).
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void animateNode(scene::ISceneNode* node, core::u32 timeMs) override;
    /// The base's time step, only with at least one binding.
    void updateTime(core::u32 timeMs) override;
    void computeAnimationValues(core::u32 timeMs) override;
    void applyAnimationValues(core::u32 timeMs) override;

    const SChannel* getAnimationTrack(int i) const override;
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(int i, void* target, const animation_track::CApplicatorInfo* info) override;
    const char* getBindURI(int i) const override;
    int getTargetCount() const override { return static_cast<int>(m_bindings.size()); }
    int getTargetSize(int i) const override;
    /// The value of binding i at timeMs itself (not the timeline's time).
    void getAnimationValue(int i, int timeMs, void* out) override;
    const res::File* getBindingFile(int) const override { return m_database.getFile(); }

    /// Appends a binding of animation (a record of this animator's file); false for another.
    [[nodiscard]] bool addAnimationTrack(const SAnimation* animation);
    /// Removes the first binding of animation; nothing when absent.
    void removeAnimationTrack(const SAnimation* animation);
    /// Forgets every binding's applicator info; the bindings and targets stay.
    void removeAnimationTracks();

    const CColladaDatabase& getDatabase() const { return m_database; }
    /// The block of the last evaluated time, or null.
    CAnimationBlock* getCurrentBlock() const { return m_blocks.Current.get(); }

    float BlendOutWeight = 1.0f;
    /// All animations share their key times: one key search serves a pass.
    bool SharedKeyTimes = false;
    core::s32 ClipStart = 0;
    core::s32 ClipEnd = 0;

private:
    struct SBinding
    {
        const SAnimation* Animation;
        core::u32 Index;
        void* Target = nullptr;
        std::unique_ptr<animation_track::CApplicatorInfo> ApplicatorInfo;
        core::s32 KeyHint = 0;
    };

    /// The time a pass evaluates after the time step.
    core::s32 evaluationTime(core::u32 timeMs);
    /// The block holding time of the current clip, or null.
    CAnimationBlock* getAnimationData(core::s32 time);
    /// One pass: values into the targets themselves (compute) or through the tracks (apply).
    void evaluate(core::u32 timeMs, bool apply);

    CColladaDatabase m_database;
    const SLibraryAnimationClips* m_clips = nullptr;
    /// The whole animated range, played when the library has no clips.
    SAnimationClip m_wholeRange{};
    std::vector<SBinding> m_bindings;
    SAnimationBlockHold m_blocks;
};

}  // namespace ferrix::collada
