#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/SColorTrackReader.h"
#include "ferrix/ps/randomVariation.h"
#include "ferrix/ps/truncate.h"

#include <algorithm>
#include <utility>

namespace ferrix::collada
{
struct SAnimation;
}

namespace ferrix::ps
{

/// Colours and texture cells of second-generation particles. At birth a particle takes a cell
/// of a "TextureSubDiviseH" x "TextureSubDiviseV" atlas (in sequence, or at random), flipped
/// by "FlipU" / "FlipV", and optionally a random opaque colour ("RandomColor"); with
/// "DiffuseColorTrack" its colour then follows the track over its life fraction
/// ("AnimKeyMappingType" 1) or its age, from "AnimOffset". The owner's colour is not used.
template <class P>
class FNPSColorModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    static constexpr core::s32 LIFE_MAPPED = 1;

    FNPSColorModel()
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
        this->registerPParameter(tintStrength, "TintStrength");
        this->registerPParameter(tintColor, "TintColor");
        this->registerPParameter(visibility, "Visibility");
        this->registerPParameter(randomColor, "RandomColor");
        this->registerPParameter(textureSubDiviseH, "TextureSubDiviseH");
        this->registerPParameter(textureSubDiviseV, "TextureSubDiviseV");
        this->registerPParameter(textureSubDiviseRandomPick, "TextureSubDiviseRandomPick");
        this->registerPParameter(flipU, "FlipU");
        this->registerPParameter(flipV, "FlipV");
    }

    void initPColorModel() override {}

    bool hasColorAnimationTrack() const override { return diffuseColorTrack != nullptr; }

    void initPColor(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        // Counts below 1 count as 1, so the cell count is never zero or negative.
        const core::s32 columns = std::max(textureSubDiviseH, 1);
        const core::s32 rows = std::max(textureSubDiviseV, 1);
        const core::s64 cells = static_cast<core::s64>(columns) * rows;
        const bool tracked = diffuseColorTrack != nullptr || textureTransformTrack != nullptr;
        for (ParticleItt p = first; p != last; ++p)
        {
            if (cells > 1)
            {
                core::s64 c;
                if (textureSubDiviseRandomPick > 0)
                {
                    // A draw of exactly 1 would pick one cell past the atlas: take the last.
                    c = std::min<core::s64>(
                        truncate(random.frand() * static_cast<core::f32>(cells)), cells - 1);
                }
                else
                {
                    c = pickCounter % cells;
                    ++pickCounter;
                }
                const core::s64 column = c % columns;
                const core::s64 row = c / columns;
                const core::f32 du = 1.0f / static_cast<core::f32>(columns);
                const core::f32 dv = 1.0f / static_cast<core::f32>(rows);
                p->texRect[0] = static_cast<core::f32>(column) * du;
                p->texRect[1] = static_cast<core::f32>(row) * dv;
                p->texRect[2] = static_cast<core::f32>(column + 1) * du;
                p->texRect[3] = static_cast<core::f32>(row + 1) * dv;
            }
            if (flipU != 0)
            {
                std::swap(p->texRect[0], p->texRect[2]);
            }
            if (flipV != 0)
            {
                std::swap(p->texRect[1], p->texRect[3]);
            }
            if (tracked)
            {
                p->animOffset = animOffset + spread(animOffset, animOffsetVariation, random);
                p->animLength = animLength + spread(animLength, animLengthVariation, random);
            }
        }
        if (randomColor != 0)
        {
            for (ParticleItt p = first; p != last; ++p)
            {
                const core::f32 r = random.frand();
                const core::f32 g = random.frand();
                const core::f32 b = random.frand();
                p->color = video::SColor(255, truncate(r * 255.0f), truncate(g * 255.0f),
                                         truncate(b * 255.0f));
            }
        }
    }

    void applyPColor(ParticleItt first, ParticleItt last, video::SColor&) override
    {
        if (diffuseColorTrack == nullptr)
        {
            return;
        }
        if (!m_reader.follow(diffuseColorTrack, this->animationDatabase))
        {
            return;
        }
        constexpr core::f64 FRAME_MS = 33.333332;
        const auto length = static_cast<core::f32>(m_reader.getLength());
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 t = animKeyMappingType == LIFE_MAPPED ? p->age / p->life + p->animOffset
                                                                  : p->animOffset + p->age;
            core::s32 hint = truncate(static_cast<core::f64>(t * 1000.0f) / FRAME_MS);
            m_reader.getValue(truncate(t * length), p->color, hint);
        }
    }

    /// Animation records of the scene file of "AnimationDatabase", or null; not owned.
    const collada::SAnimation* textureTransformTrack = nullptr;
    const collada::SAnimation* diffuseColorTrack = nullptr;
    core::s32 animKeyMappingType = LIFE_MAPPED;
    core::f32 animOffset = 0.0f;
    core::f32 animOffsetVariation = 0.0f;
    core::f32 animLength = 0.0f;
    core::f32 animLengthVariation = 0.0f;
    core::f32 animScaleMultiplier = 1.0f;
    core::f32 animScaleMultiplierVariation = 0.0f;
    /// Kept for the owner; no step reads them.
    core::f32 tintStrength = 0.0f;
    core::u32 tintColor = 0;
    core::f32 visibility = 0.0f;
    core::s32 randomColor = 0;
    core::s32 textureSubDiviseH = 1;
    core::s32 textureSubDiviseV = 1;
    core::s32 textureSubDiviseRandomPick = 0;
    core::s32 flipU = 0;
    core::s32 flipV = 0;
    /// Cells handed out in sequence; kept across restarts.
    core::s64 pickCounter = 0;

private:
    SColorTrackReader m_reader;
};

}  // namespace ferrix::ps
