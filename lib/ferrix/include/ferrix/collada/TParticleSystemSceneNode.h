#pragma once

#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/ps/IParticleSystem.h"
#include "ferrix/video/SColor.h"

#include <memory>

namespace ferrix::video
{
class IBuffer;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CAnimationBlock;

/// What both particle node generations share, over particle record P: the system, the
/// parameters copied from the record, the quad and index buffer shared by every billboard node
/// of the generation, the material tracks, and the drawing through the driver's process
/// buffer. The shared buffers only grow; deleteSharedBuffer releases them.
template <class P>
class TParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
    /// Particles a 16-bit index buffer of four-vertex quads addresses.
    static constexpr core::s32 MAX_BILLBOARDS = 16384;

    ~TParticleSystemSceneNode() override;

    core::s32 getParticleCount() const override;
    void* getParticleSystemParameter(const char* name) const override;
    void unbindForce(const particle_system::CForceSceneNode& force) override;
    void setBillboardAxes(const SParticleAxes& axes) override;
    SParticleAxes getBillboardAxes() const override;

    /// The system, or null before initParticleSystem.
    ps::IParticleSystem<P>* getParticleSystem() const { return m_system.get(); }
    bool isBillboard() const { return m_billboard; }
    /// Vertex attributes the system's bake fills.
    core::u32 getVertexAttributeMask() const { return m_vertexAttributeMask; }

    // ---- ISceneNode ----

    /// Registers for the transparent pass while particles live; true.
    bool onRegisterSceneNode() override;
    /// Bakes the live particles into the driver's process buffer and draws them with
    /// material 0.
    void render(void* renderData) override;
    /// The particles' box without the node's translation (this node's own box).
    const core::aabbox3df& getBoundingBox() const override;
    /// The particles' box in world space after the last update.
    const core::aabbox3df& getTransformedBoundingBox() const override;

    // ---- Buffers shared by every node of this generation ----

    /// Releases the quad and the index buffer; the next billboard node builds them again.
    static void deleteSharedBuffer();
    /// Particles the shared index buffer holds (0 when there is none).
    static core::s32 getBillboardMaxParticles() { return BillboardMaxParticles; }
    static const boost::intrusive_ptr<video::IBuffer>& getSharedIndexBuffer()
    {
        return OutBillboardIndexBuffer;
    }
    static const boost::intrusive_ptr<scene::CMeshBuffer>& getSharedQuad()
    {
        return BillboardMeshBuffer;
    }

protected:
    TParticleSystemSceneNode(const CColladaDatabase& database, const char* uid,
                             const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Creates the billboard or mesh composition of this generation (once; logged after).
    [[nodiscard]] bool createSystem(video::IVideoDriver* driver, bool billboard);
    /// Sets a parameter the system registered under name; skips a name it did not.
    template <class T>
    void setParameter(const char* name, const T& value)
    {
        if (T* slot = m_system->template getParameter<T>(name))
        {
            *slot = value;
        }
    }
    /// The system's birth domain from the record's emitter type and its values at domain.
    void setDomain(core::s32 type, pointer<core::f32> domain);
    /// particles clamped to limit, logged as "N particles, <what> limit" when cut.
    core::s32 capParticles(core::s64 particles, core::s64 limit,
                           const char* what = "16-bit indices address") const;
    /// Billboards: the shared quad, the shared index buffer grown to particles and the system's
    /// "OutIndexBuffer". Then "RenderMesh" and the addresses of "ViewMatrix" and "BBox".
    void prepareRendering(core::s32 particles);
    /// "RenderMesh" = mesh; for a mesh system, this node's index buffer repeating mesh's
    /// indices for particles copies (cut to what 16-bit indices address and to the index
    /// budget; none when one copy passes it). Returns the copies the index buffer holds.
    core::s32 prepareMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh,
                          core::s32 particles);
    /// Binds the material tracks, "RenderMaterial" and starts the system.
    void startSystem();
    /// Advances the system to timeMs with the colour material 0 gives (white when it gives
    /// none, or when readColour is false).
    void advance(core::u32 timeMs, bool readColour);
    /// The active camera's view matrix, or the identity.
    core::CMatrix4<core::f32> cameraView() const;

private:
    void bindMaterialTracks();
    /// Multiplies the colours of the first vertices of streams by material 0's colour.
    void tintVertexColours(video::CVertexStreams& streams, core::u32 vertices) const;

    std::unique_ptr<ps::IParticleSystem<P>> m_system;
    bool m_billboard = false;
    video::IVideoDriver* m_videoDriver = nullptr;
    core::u32 m_vertexAttributeMask = 0;
    core::CMatrix4<core::f32>* m_viewMatrixParameter = nullptr;
    core::aabbox3df* m_boundingBoxParameter = nullptr;
    core::u16 m_diffuseParameterId = 0xFFFF;
    /// Particles this node's own (mesh) index buffer holds.
    core::s32 m_meshParticles = 0;
    /// The block the colour tracks read, held while the system may read it.
    boost::intrusive_ptr<CAnimationBlock> m_animationBlock;
    core::aabbox3df m_emptyBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    mutable core::aabbox3df m_localBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

    static boost::intrusive_ptr<scene::CMeshBuffer> BillboardMeshBuffer;
    static boost::intrusive_ptr<video::IBuffer> OutBillboardIndexBuffer;
    static core::s32 BillboardMaxParticles;
};

}  // namespace ferrix::collada
