#pragma once

class Character;
class GameObject;
class ObjectBase;

/// The only way one level object refers to another: {object id, cached pointer, change stamp}.
/// It resolves to null once its object has been removed, and never to another object, since ids
/// are not reused before a flush and a flush raises the manager's change counter. A value; copied
/// freely. Main thread only.
class ObjectHandle
{
public:
    /// The empty handle: id 0, resolving to null.
    ObjectHandle() = default;
    /// A handle carrying id of the manager's flush generation, with the given cache; for the
    /// manager.
    ObjectHandle(int id, ObjectBase* object, int stamp, int generation)
        : m_id(id), m_object(object), m_stamp(stamp), m_generation(generation)
    {
    }
    /// A copy of the object's own handle; the empty handle for null.
    explicit ObjectHandle(const ObjectBase* object);

    /// The live object, or null once it has been removed (or for id 0). With assertIfNull a null
    /// answer fails the check "obj". One comparison while nothing has been removed. Not owned.
    ObjectBase* GetObject(bool assertIfNull = false) const;
    /// The object when it is a game object, else null. Not owned.
    operator GameObject*() const;
    /// The object when it is a character, else null. Not owned.
    operator Character*() const;

    /// The object id; 0 for the empty handle.
    int GetId() const { return m_id; }
    /// Sets the change stamp under which the cached pointer is valid; for the owning object.
    void Restamp(int stamp) const { m_stamp = stamp; }
    /// Same object id.
    bool operator==(const ObjectHandle& other) const { return m_id == other.m_id; }

private:
    int m_id = 0;
    mutable ObjectBase* m_object = nullptr;
    mutable int m_stamp = -1;
    /// The manager's flush count when the id was given: ids start again after a flush.
    int m_generation = 0;
};
