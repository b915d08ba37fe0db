#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/core/types.h"
#include "ferrix/ps/SForceParameters.h"
#include "ferrix/scene/CEmptySceneNode.h"

#include <array>
#include <cstddef>
#include <vector>

namespace ferrix::collada
{
struct SForce;
class IParticleSystemSceneNode;
class CParticleSystemSceneNode;
class CFerrixNewParticleSystemSceneNode;
}  // namespace ferrix::collada

namespace ferrix::collada::particle_system
{

/// Node type of particle forces ('d', 'a', 'e', 'f').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_FORCE =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'f'));

/// A node whose parameter block acts on the particle systems bound to it: each bind hands the
/// system a new proxy over the block and the node's transformation. A force node that goes
/// away takes its proxies out of the systems still alive. Its float settings have attribute
/// names. Draws nothing; placed at the origin with id -1.
class CForceSceneNode : public scene::CEmptySceneNode
{
public:
    static constexpr std::size_t MAX_PARAMETERS = 7;
    using Names = std::array<const char*, MAX_PARAMETERS>;

    ~CForceSceneNode() override;

    /// Adds a proxy of this force to node's system (nothing here, nor without a system).
    virtual void bind(CParticleSystemSceneNode* node);
    virtual void bind(CFerrixNewParticleSystemSceneNode* node);

    /// The named setting; 0 (logged) for a name this force does not have.
    core::f32 getParameter(const char* name) const;
    /// Sets the named setting; false (logged) for a name this force does not have.
    [[nodiscard]] bool setParameter(const char* name, core::f32 value);
    /// The address of the parameter block: the id of every proxy of this force.
    const void* getForceId() const { return m_block; }
    /// Forgets every binding to node (the node is going away).
    void forgetSystem(const IParticleSystemSceneNode* node);
    /// The systems bound to this force, one entry per binding.
    const std::vector<IParticleSystemSceneNode*>& getBoundSystems() const { return m_bound; }

    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FORCE; }
    const CColladaDatabase& getDatabase() const { return m_database; }
    const SForce* getRecord() const { return m_record; }

    /// The base attributes, then each named setting as a float.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads the named settings back; settings the attributes lack keep their value.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    using Slots = std::array<core::f32*, MAX_PARAMETERS>;

    /// A force over record of database whose settings names (null past the last) live at slots
    /// inside block.
    CForceSceneNode(const CColladaDatabase& database, const SForce* record, const Names& names,
                    const Slots& slots, const void* block);
    /// Copies count record values into the named slots, in order (missing ones are 0).
    void load(const core::f32* values, std::size_t count);
    /// Adds a proxy over kernel to node's system and records the binding.
    template <class Kernel, class Node>
    void bindKernel(Node* node, core::s32 priority, const Kernel& kernel);

private:
    std::size_t indexOf(const char* name) const;

    CColladaDatabase m_database;
    const SForce* m_record;
    Names m_names;
    Slots m_slots;
    const void* m_block;
    std::vector<IParticleSystemSceneNode*> m_bound;
};

/// Pulls particles toward the node, or along its Z axis: "strength", "decay"; the field type
/// (an integer of the record) is written as "type" and never read back.
class CGravityForceSceneNode : public CForceSceneNode
{
public:
    CGravityForceSceneNode(const CColladaDatabase& database, const SForce* record,
                           const core::f32* values, std::size_t count);
    void bind(CParticleSystemSceneNode* node) override;
    void bind(CFerrixNewParticleSystemSceneNode* node) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    const ps::SGravityForceParameters& getParameters() const { return m_parameters; }

private:
    ps::SGravityForceParameters m_parameters;
};

/// Blows particles along the node's Z axis, or away from its position when radial:
/// "strength", "decay", "turbulence", "frequency", "scale"; the type has no attribute.
class CWindForceSceneNode : public CForceSceneNode
{
public:
    CWindForceSceneNode(const CColladaDatabase& database, const SForce* record,
                        const core::f32* values, std::size_t count);
    void bind(CParticleSystemSceneNode* node) override;
    void bind(CFerrixNewParticleSystemSceneNode* node) override;
    const ps::SWindForceParameters& getParameters() const { return m_parameters; }

private:
    ps::SWindForceParameters m_parameters;
};

/// Bounces particles off a rectangle: "bounce", "variation", "chaos", "friction",
/// "inheritVelocity", "width", "length".
class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
    CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce* record,
                             const core::f32* values, std::size_t count);
    void bind(CParticleSystemSceneNode* node) override;
    void bind(CFerrixNewParticleSystemSceneNode* node) override;
    const ps::SDeflectorForceParameters& getParameters() const { return m_parameters; }

private:
    ps::SDeflectorForceParameters m_parameters;
};

}  // namespace ferrix::collada::particle_system
