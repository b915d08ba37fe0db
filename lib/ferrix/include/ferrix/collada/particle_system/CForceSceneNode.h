#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/CEmptySceneNode.h"

#include <array>
#include <cstddef>

namespace ferrix::collada
{
struct SForce;
}

namespace ferrix::collada::particle_system
{

/// Node type of particle forces ('d', 'a', 'e', 'f').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_FORCE =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'f'));

/// A node whose settings act on the particle systems that name it: up to seven floats copied,
/// in order, from a scene file's force record. Each setting has an attribute name, except the
/// ones whose name is empty. Draws nothing; placed at the origin with id -1.
class CForceSceneNode : public scene::CEmptySceneNode
{
public:
    static constexpr std::size_t MAX_PARAMETERS = 7;
    using Names = std::array<const char*, MAX_PARAMETERS>;

    /// The value of the named setting; 0 (logged) for a name this force does not have.
    core::f32 getParameter(const char* name) const;
    /// Sets the named setting; false (logged) for a name this force does not have.
    [[nodiscard]] bool setParameter(const char* name, core::f32 value);
    /// Setting index (below MAX_PARAMETERS), named or not; 0 past the end.
    core::f32 getParameter(std::size_t index) const;

    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FORCE; }
    const CColladaDatabase& getDatabase() const { return m_database; }
    const SForce* getRecord() const { return m_record; }

    /// The base attributes, then each named setting as a float.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back; settings the attributes lack keep their value.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
    /// A force over record of database with the setting names (null past the last); values
    /// holds count floats (more than the names are ignored, missing ones are 0).
    CForceSceneNode(const CColladaDatabase& database, const SForce* record, const Names& names,
                    const core::f32* values, std::size_t count);

private:
    /// Index of the named setting, or MAX_PARAMETERS.
    std::size_t indexOf(const char* name) const;

    CColladaDatabase m_database;
    const SForce* m_record;
    Names m_names;
    std::array<core::f32, MAX_PARAMETERS> m_values{};
};

/// Pulls particles along a direction: "strength", "decay", "type".
class CGravityForceSceneNode : public CForceSceneNode
{
public:
    CGravityForceSceneNode(const CColladaDatabase& database, const SForce* record,
                           const core::f32* values, std::size_t count);
};

/// Blows particles along the node's direction, or away from its position when radial:
/// "strength", "decay", the radial flag (no attribute), "turbulence", "frequency", "scale".
class CWindForceSceneNode : public CForceSceneNode
{
public:
    CWindForceSceneNode(const CColladaDatabase& database, const SForce* record,
                        const core::f32* values, std::size_t count);
    /// Non-zero: along the line from the node's position to each particle.
    bool isRadial() const { return getParameter(std::size_t{2}) != 0.0f; }
};

/// Bounces particles off a plane: "bounce", "variation", "chaos", "friction",
/// "inheritVelocity", "width", "length".
class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
    CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce* record,
                             const core::f32* values, std::size_t count);
};

}  // namespace ferrix::collada::particle_system
