#pragma once

#include "Utils/Point3D.h"

class GameObject;

/// The point a following camera looks at for one game object; the base anchor sits on the
/// owner's position. Owned by its game object; main thread only.
class AnchorBase
{
public:
    /// The type of the anchor the game creates for characters.
    static constexpr int AnchorType = 2;

    /// owner must not be null (check "go"); not owned.
    AnchorBase(GameObject* owner, int type);
    virtual ~AnchorBase() = default;
    AnchorBase(const AnchorBase&) = delete;
    AnchorBase& operator=(const AnchorBase&) = delete;

    /// Position := the owner's position.
    virtual void Reset();
    /// Once per owner update, after the owner moved.
    virtual void Update();

    /// World units.
    const Point3D<float>& GetPosition() const { return m_position; }
    /// Moves the anchor with its owner (SetPosition passes the owner's offset).
    void Translate(const Point3D<float>& offset) { m_position = m_position + offset; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    int GetType() const { return m_type; }

protected:
    int m_type;
    GameObject* m_owner;
    Point3D<float> m_position;
    bool m_enabled = true;
};
