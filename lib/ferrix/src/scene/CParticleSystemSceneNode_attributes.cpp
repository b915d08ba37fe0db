// Attributes of the classic particle system node: its own values, the emitter (point and box
// kinds are read back) and the affectors, each read from the index where the previous object's
// attributes end.
#include "ferrix/io/IAttributes.h"
#include "scene/CParticleSystemSceneNode.h"

#include <cstring>

namespace ferrix::scene
{

namespace
{

const video::SColor OPAQUE_BLACK(255, 0, 0, 0);
const video::SColor OPAQUE_WHITE(255, 255, 255, 255);

}  // namespace

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    ISceneNode::serializeAttributes(out, options);
    out->addBool("GlobalParticles", ParticlesAreGlobal, false);
    out->addFloat("ParticleWidth", ParticleSize.width, false);
    out->addFloat("ParticleHeight", ParticleSize.height, false);
    const core::s32 kind =
        Emitter ? static_cast<core::s32>(Emitter->getType()) : static_cast<core::s32>(EPET_COUNT);
    out->addEnum("Emitter", kind, ParticleEmitterTypeNames, false);
    if (Emitter)
    {
        Emitter->serializeAttributes(out, options);
    }
    for (const boost::intrusive_ptr<IParticleAffector>& affector : AffectorList)
    {
        out->addEnum("Affector", static_cast<core::s32>(affector->getType()),
                     ParticleAffectorTypeNames, false);
        affector->serializeAttributes(out, nullptr);
    }
    if (options != nullptr && (options->Flags & io::ATTRIBUTES_FOR_EDITOR) != 0)
    {
        // An empty slot an editor can fill in.
        out->addEnum("Affector", EPAT_NONE, ParticleAffectorTypeNames, false);
    }
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    ISceneNode::deserializeAttributes(in, options);
    ParticlesAreGlobal = in->getBool("GlobalParticles");
    ParticleSize.width = in->getFloat("ParticleWidth");
    ParticleSize.height = in->getFloat("ParticleHeight");
    if (in->findAttribute("Emitter") == -1)
    {
        return;
    }

    Emitter = nullptr;
    const core::vector3df up(0.0f, 0.03f, 0.0f);
    switch (in->getEnum("Emitter", ParticleEmitterTypeNames))
    {
        case EPET_POINT:
            Emitter =
                createParticlePointEmitter(up, 5, 10, OPAQUE_BLACK, OPAQUE_WHITE, 2000, 4000, 0);
            break;
        case EPET_BOX:
            Emitter = createParticleBoxEmitter(core::aabbox3df(-10, 0, -10, 5, 30, 10), up, 5, 10,
                                               OPAQUE_BLACK, OPAQUE_WHITE, 2000, 4000, 0);
            break;
        default:
            break;
    }
    core::s32 index = Emitter ? Emitter->deserializeAttributes(0, in, nullptr) + 1 : 1;

    removeAllAffectors();
    const core::vector3df down(0.0f, -0.03f, 0.0f);
    while (index < in->getAttributeCount())
    {
        const char* name = in->getAttributeName(index);
        if (name == nullptr || std::strcmp(name, "Affector") != 0)
        {
            break;
        }
        boost::intrusive_ptr<IParticleAffector> affector;
        switch (in->getEnum(index, ParticleAffectorTypeNames))
        {
            case EPAT_FADE_OUT:
                affector = createParticleFadeOutAffector(video::SColor(0u), 1000);
                break;
            case EPAT_GRAVITY:
                affector = createParticleGravityAffector(down, 1000);
                break;
            case EPAT_SIZE:
                affector = createParticleSizeAffector(1.0f, 0.0f, 1000, 0);
                break;
            case EPAT_SPIN:
                affector = createParticleSpinAffector(1000, 0.0f);
                break;
            default:
                break;
        }
        ++index;
        if (affector)
        {
            index = affector->deserializeAttributes(index, in, options);
            addAffector(affector.get());
        }
    }
}

}  // namespace ferrix::scene
