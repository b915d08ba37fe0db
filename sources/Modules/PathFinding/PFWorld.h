#pragma once

#include "Modules/PathFinding/Graph/AlgoAStar.h"
#include "Modules/PathFinding/PFGraph.h"
#include "Modules/PathFinding/PFRoom.h"
#include "Utils/Point2D.h"
#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/line3d.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ferrix::scene
{
class ISceneNode;
}
class PFObject;

/// The navigation world of the running level (one instance: Singleton<PFWorld>::s_inst): the
/// rooms built from the floor meshes of the level's scene, the graph of triangle-edge midpoints,
/// the obstacles on each floor and the cache of failed searches. Main thread only.
class PFWorld
{
public:
    /// How far inside a floor's border (world units, beyond the agent's radius) the floor point
    /// nearest to a point beside the floors lies, so that a walk there ends with the agent on it.
    static constexpr float NEAREST_FLOOR_INSET = 20.0f;
    enum State
    {
        RS_NONE = 0,
        RS_LOADING = 1,
        RS_LOADED = 2
    };
    enum ExitDirection
    {
        EXIT_NORTH = 0,
        EXIT_SOUTH = 1,
        EXIT_EAST = 2,
        EXIT_WEST = 3
    };
    /// One remembered failed search.
    struct SearchFailCache
    {
        struct Entry
        {
            const PFGInnerNode* start;
            const PFGInnerNode* goal;
            std::uint32_t limit;
        };
    };
    /// One obstacle's push on an agent.
    struct ObstacleForce
    {
        Point3D<float> force;
        float falloff;
        const PFObject* obstacle;
    };
    /// A failure that finds more than this many cached entries empties the cache first.
    static constexpr std::size_t FAIL_CACHE_SIZE = 10;

    PFWorld() = default;
    PFWorld(const PFWorld&) = delete;
    PFWorld& operator=(const PFWorld&) = delete;
    ~PFWorld() { Flush(); }

    // ---- Loading (PFWorld.cpp) ----

    /// Builds a room from the mesh nodes named "floor" below node and records its "_exit_"
    /// markers; null (world unchanged) when node holds no floor. The room is the world's.
    PFRoom* LoadRoom(ferrix::scene::ISceneNode* node, unsigned long id, const char* name);
    /// Once after the last LoadRoom: links floors across rooms and frees the build lists.
    void PostLoad();
    /// Empties the world for the next level, the fail cache too.
    void Flush();
    State GetState() const { return m_state; }
    /// The union of the rooms' boxes.
    ferrix::core::aabbox3df& GetBox() { return m_box; }
    const std::vector<std::unique_ptr<PFRoom>>& GetRooms() const { return m_rooms; }
    const std::vector<std::pair<ExitDirection, Point3D<float>>>& GetExits() const
    {
        return m_exits;
    }
    const PFGInnerGraph* GetGraph() const { return m_iGraph.get(); }
    std::size_t GetFailCacheSize() const { return m_failCache.size(); }
    /// While set, agents may step onto floors at any height (the level's warm-up frame).
    void SetWarmUp(bool on) { m_warmUp = on; }
    /// Whether the bodies of two agents' owners (as given to InitObject, not null) may collide.
    using BodyFilter = bool (*)(const void* owner, const void* other);
    /// Until the next Flush, an obstacle whose owner's body the agent's owner's body passes
    /// through pushes it not (the game knows the bodies; null: every obstacle may push).
    void SetBodyFilter(BodyFilter filter) { m_bodyFilter = filter; }

    // ---- Queries (PFWorld.cpp) ----

    /// The first room in load order that gives a height at point; false outside the world.
    bool GetFloorHeightAt(const Point3D<float>& point, float* height, Point3D<float>* normal,
                          PFRoom** room, PFFloor** floor, bool allFloors) const;
    /// The downward ray at point, as GetFloorHeightAt, with the hit and its triangle.
    bool GetCollisionAt(const Point3D<float>& point, Point3D<float>& hit,
                        ferrix::core::triangle3df& triangle, PFRoom** room, PFFloor** floor,
                        bool allFloors) const;
    /// The first room whose box holds point, or null.
    PFRoom* GetRoomAt(const Point3D<float>& point) const;
    /// The first walkable floor, rooms in load order, hit by the ray of the scene's active
    /// camera through the screen pixel (coordinates truncated toward zero); false when none.
    bool TranslateScreenToWorld(const Point2D<float>& screen, Point3D<float>& out) const;
    /// As TranslateScreenToWorld; a pixel beside every floor gives the point of the floors the
    /// agent may walk nearest to where its ray meets the ground at the agent's height. False
    /// when neither is found.
    bool TranslateScreenToFloor(const Point2D<float>& screen, const PFObject& agent,
                                Point3D<float>& out) const;
    /// The point of a floor the agent may walk (void and wall floors aside) nearest to point
    /// over the ground, more than the agent's radius inside the floor's border; false when there
    /// is none.
    bool GetNearestFloorPoint(const Point3D<float>& point, const PFObject& agent,
                              Point3D<float>& out) const;

    // ---- Paths (PFWorld_path.cpp) ----

    /// Replaces the agent's path with one toward goal found within stepLimit expansions;
    /// false (path empty, goal kept) when none is found.
    bool FindPath(PFObject& agent, const Point3D<float>& goal, unsigned long stepLimit);
    /// The point to head for; false once the path is done (point: the goal, or the agent's
    /// position without a path).
    bool MovePath(PFObject& agent, Point3D<float>& point);
    void DropPath(PFObject& agent);
    /// Sets or clears the dead-end bit of the floor under the agent.
    void FlagFloorAsDeadEnd(PFObject& agent, bool deadEnd);

    // ---- Agents and obstacles (PFWorld_agents.cpp) ----

    /// Places the agent at position (owner not owned); its size is at least 1.
    void InitObject(PFObject& agent, bool freeHeight, const Point3D<float>& position, float size,
                    const void* owner);
    /// Lists the agent as an obstacle on its floor (on and strength not 0) or unlists it.
    void InitObstacle(PFObject& agent, bool on, float radius, float strength);
    /// Keeps position on floor the agent may use: refused moves reset it to the agent's
    /// position. False when no floor lies under it (or, without agent, outside the world).
    bool ValidatePosition(Point3D<float>& position, PFObject* agent);
    /// Turns direction along the floor's border when it would leave usable floor; false when
    /// the move must be refused (direction unchanged).
    bool ValidateDirection(Point3D<float>& direction, const Point3D<float>& position, float size,
                           unsigned long allowed);
    bool ValidateDirection(Point3D<float>& direction, PFObject& agent);
    /// Bends direction away from the obstacles that push the agent.
    void AvoidObstacles(PFObject& agent, Point3D<float>& direction);
    /// The summed push of the obstacles on the agent's floor; returns how many push.
    int _CalcObstaclesForce(const PFObject& agent, Point3D<float>& force,
                            std::vector<ObstacleForce>* details) const;
    // ---- Debug counters (PFWorld_debug.cpp) ----

    /// The number of agents listed as obstacles.
    std::size_t DBG_ObstaclesInfo() const;
    /// How many obstacles push the agent, and their summed push.
    int DBG_ObstacleInfo(const PFObject& agent, Point3D<float>& force) const;
    /// Bytes booked for the navigation graph (0 without one).
    std::size_t DBG_MemInfo() const;
    /// The number of rooms, of floors in them and of the floors' triangles.
    void DBG_WorldInfo(std::size_t& rooms, std::size_t& floors, std::size_t& triangles) const;
    /// The nodes and edges of the navigation graph (0 and 0 without one).
    void DBG_PFInfo(std::size_t& nodes, std::size_t& edges) const;
    /// The mean time of the last SEARCH_STATS graph searches, microseconds (0 before any).
    std::uint32_t DBG_SearchInfo() const;
    /// Graph searches whose times the mean covers.
    static constexpr std::size_t SEARCH_STATS = 32;

private:
    /// The ray of the scene's active camera through the screen pixel; false without a scene.
    static bool ScreenRay(const Point2D<float>& screen, ferrix::core::line3df& ray);
    /// The first walkable floor, rooms in load order, the ray meets; false when none.
    bool FirstFloorOnRay(const ferrix::core::line3df& ray, Point3D<float>& out) const;
    void _Init();
    void _AddExitPosition(ferrix::scene::ISceneNode* node, const char* name);
    void _ChangeObstacleParentList(PFObject& agent, PFFloor* floor);
    bool _SearchGraph(PFObject* agent, const Point3D<float>& from, const Point3D<float>& to,
                      unsigned long stepLimit, std::list<PFGInnerEdge*>* path);
    void _SmoothPath(PFObject& agent);
    /// Adds one search's time to the statistics, dropping the oldest beyond SEARCH_STATS.
    void RecordSearchTime(std::uint64_t microseconds);
    void _CalcWaypointVec(PFObject& agent);
    bool InWorld(const Point3D<float>& point) const;
    /// Forgets the floor, room, obstacle entry and path an agent kept from a flushed world.
    void ForgetStale(PFObject& agent) const;

    State m_state = RS_NONE;
    std::vector<std::unique_ptr<PFRoom>> m_rooms;
    ferrix::core::aabbox3df m_box{0, 0, 0, 0, 0, 0};
    std::map<const PFFloor*, std::deque<PFObject*>> m_obstacles;
    std::unique_ptr<PFGInnerGraph> m_iGraph;
    std::list<SearchFailCache::Entry> m_failCache;
    /// The graph searches' node marks, kept between searches (reset with the graph).
    sfc::math::graph::SearchMarks<PFGInnerEdge> m_searchMarks;
    /// The times of the last graph searches (microseconds of the engine's clock) and their sum.
    std::deque<std::uint32_t> m_searchTimes;
    std::uint64_t m_searchTimeSum = 0;
    std::vector<std::pair<ExitDirection, Point3D<float>>> m_exits;
    /// Agents never step up or down this much or more, world units.
    float m_maxStepHeight = 100.0f;
    bool m_warmUp = false;
    BodyFilter m_bodyFilter = nullptr;
    /// Counts flushes, so that agents can tell floors and paths of an older world.
    std::uint32_t m_generation = 0;
};
