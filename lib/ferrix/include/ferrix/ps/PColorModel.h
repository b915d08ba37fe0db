#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/SColorTrackReader.h"
#include "ferrix/ps/randomVariation.h"
#include "ferrix/ps/truncate.h"

namespace ferrix::collada
{
struct SAnimation;
}

namespace ferrix::ps
{

/// Colours: without tracks every particle takes the colour the owner hands to the update; with
/// "DiffuseColorTrack" each particle reads the track at its own time, from a start offset
/// ("AnimOffset") along its age, or along its life mapped onto an animation length
/// ("AnimKeyMappingType" 1, "AnimLength", "AnimScaleMultiplier"). A texture-transform track
/// alone leaves the colours as they are. Tracks are records of the scene file whose animation
/// data "AnimationDatabase" holds.
template <class P>
class PColorModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    static constexpr core::s32 LIFE_MAPPED = 1;

    PColorModel()
    {
        this->registerPParameter(textureTransformTrack, "TextureTransformTrack");
        this->registerPParameter(diffuseColorTrack, "DiffuseColorTrack");
        this->registerPParameter(animKeyMappingType, "AnimKeyMappingType");
        this->registerPParameter(animOffset, "AnimOffset");
        this->registerPParameter(animOffsetVariation, "AnimOffsetVariation");
        this->registerPParameter(animLength, "AnimLength");
        this->registerPParameter(animLengthVariation, "AnimLengthVariation");
        this->registerPParameter(animScaleMultiplier, "AnimScaleMultiplier");
        this->registerPParameter(animScaleMultiplierVariation, "AnimScaleMultiplierVariation");
    }

    void initPColorModel() override {}

    bool hasColorAnimationTrack() const override { return diffuseColorTrack != nullptr; }

    /// With a track bound: each particle's animation offset and length, with their spreads.
    void initPColor(ParticleItt first, ParticleItt last) override
    {
        if (diffuseColorTrack == nullptr && textureTransformTrack == nullptr)
        {
            return;
        }
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            p->animOffset = animOffset + spread(animOffset, animOffsetVariation, random);
            p->animLength = animLength + spread(animLength, animLengthVariation, random);
        }
    }

    void applyPColor(ParticleItt first, ParticleItt last, video::SColor& color) override
    {
        if (diffuseColorTrack == nullptr)
        {
            if (textureTransformTrack == nullptr)
            {
                for (ParticleItt p = first; p != last; ++p)
                {
                    p->color = color;
                }
            }
            return;
        }
        if (!m_reader.follow(diffuseColorTrack, this->animationDatabase))
        {
            return;
        }
        constexpr core::f64 FRAME_MS = 33.333332;
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 t =
                animKeyMappingType == LIFE_MAPPED
                    ? p->animOffset + (p->age * p->animLength / p->life) * animScaleMultiplier
                    : p->animOffset + p->age;
            const core::f32 ms = t * 1000.0f;
            core::s32 hint = truncate(static_cast<core::f64>(ms) / FRAME_MS);
            m_reader.getValue(truncate(ms), p->color, hint);
        }
    }

    /// Animation records of the scene file of "AnimationDatabase", or null; not owned.
    const collada::SAnimation* textureTransformTrack = nullptr;
    const collada::SAnimation* diffuseColorTrack = nullptr;
    core::s32 animKeyMappingType = 0;
    /// Seconds, with spreads as fractions of the value.
    core::f32 animOffset = 0.0f;
    core::f32 animOffsetVariation = 0.0f;
    core::f32 animLength = 0.0f;
    core::f32 animLengthVariation = 0.0f;
    core::f32 animScaleMultiplier = 0.0f;
    core::f32 animScaleMultiplierVariation = 0.0f;

private:
    SColorTrackReader m_reader;
};

}  // namespace ferrix::ps
