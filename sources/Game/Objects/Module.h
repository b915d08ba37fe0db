#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/Decor.h"
#include "Utils/Point3D.h"

#include <string>

class RoomZone;

/// A building block of a level: a decor that loads further level files placed at its position
/// (one pair of files, chosen by weight among alternatives), owns the room zone generated around
/// its model, remembers whether a player visited it and carries a fog colour. Saved with the
/// level.
class Module : public Decor
{
public:
    /// The fog colour of a module that has none.
    static constexpr Point3D<float> UNINIT_FOG_COLOR{-1.0f, -1.0f, -1.0f};

    /// Takes the next module id.
    Module();
    /// A room zone that still exists loses its link to this module.
    ~Module() override;

    /// The decor's initialisation, then (with a visual) the generated room zone around the model.
    void InitPost() override;
    /// Loads the block's level files at its position; the manager calls it once per module while
    /// the level initialises. Asserts "lvl" without a running level.
    virtual void LoadModule();
    /// The pair of files to load: "mgp" and "mvp", or an alternative pair chosen by one draw of
    /// the game's random sequence (see the .cpp).
    void _ChooseXmls(std::string& mgp, std::string& mvp) const;
    /// The game object's data, then the visited flag as one byte.
    void Serialize(IStreamBase* stream) override;
    /// Reads what Serialize wrote and passes the visited flag to the room zone.
    void Deserialize(IStreamBase* stream) override;

    bool IsVisited() const { return m_visited; }
    void SetVisited(bool visited) { m_visited = visited; }
    int GetModuleId() const { return m_moduleId; }
    /// The generated room zone, or null; not owned.
    RoomZone* GetRoomZone() const;
    /// Called by the room zone when it goes.
    void ForgetRoomZone() { m_roomZone = ObjectHandle(); }

    /// Red, green and blue from 0 to 255, or UNINIT_FOG_COLOR.
    Point3D<float> m_fogColor = UNINIT_FOG_COLOR;

    /// The id of the next module constructed.
    inline static int s_moduleId = 0;
    /// The number of the next generated room zone's name.
    inline static int s_generatedRoomZones = 0;

protected:
    void DeclareProperties() override;

private:
    std::string m_mgp;
    std::string m_mvp;
    std::string m_altMgp;
    std::string m_altMvp;
    std::string m_altProb;
    bool m_visited = false;
    ObjectHandle m_roomZone;
    int m_moduleId;
};
