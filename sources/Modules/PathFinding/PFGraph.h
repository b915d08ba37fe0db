#pragma once

#include "Modules/PathFinding/Graph/GraphSparse.h"
#include "Utils/Point3D.h"

#include <cstddef>

class PFFloor;

/// A node of the navigation graph: the midpoint of one triangle edge of a floor.
class PFGInnerNode final : public sfc::math::graph::Node<unsigned long>
{
public:
    PFGInnerNode(unsigned long id, const Point3D<float>& position, const Point3D<float>& direction,
                 float length, PFFloor* floor)
        : Node(id),
          m_position(position),
          m_direction(direction),
          m_length(length),
          m_initialLength(length),
          m_floor(floor)
    {
    }

    Point3D<float> m_position;
    /// Unit vector from the edge's first end point to its second.
    Point3D<float> m_direction;
    /// The triangle edge's length, world units.
    float m_length;
    float m_initialLength;
    /// The floor that made the node (non-owning).
    PFFloor* m_floor;
};

/// An edge of the navigation graph between two edge midpoints; its weight is their distance.
class PFGInnerEdge : public sfc::math::graph::Edge<PFGInnerNode, float>
{
public:
    PFGInnerEdge(PFGInnerNode* from, PFGInnerNode* to) : Edge(from, to) {}

    // A direct edge changes only its end points: the ends and the weight the search reads are
    // final here, so its calls on inner edges are direct.
    PFGInnerNode* getFromNode() final { return Edge::getFromNode(); }
    const PFGInnerNode* getFromNode() const final { return Edge::getFromNode(); }
    PFGInnerNode* getToNode() final { return Edge::getToNode(); }
    const PFGInnerNode* getToNode() const final { return Edge::getToNode(); }
    float getWeight() const final { return Edge::getWeight(); }

    virtual Point3D<float> GetSource() const { return getFromNode()->m_position; }
    virtual Point3D<float> GetDestination() const { return getToNode()->m_position; }

    /// 3D distance between the two nodes, world units.
    float m_distance = 0.0f;
    /// The narrower of the two triangle edges the edge joins: the widest agent that fits.
    float m_width = 0.0f;
};

/// A path leg off the graph: from one point to another.
class PFGInnerDirectEdge : public PFGInnerEdge
{
public:
    PFGInnerDirectEdge() : PFGInnerEdge(nullptr, nullptr) {}
    PFGInnerDirectEdge(const Point3D<float>& source, const Point3D<float>& destination)
        : PFGInnerEdge(nullptr, nullptr), m_source(source), m_destination(destination)
    {
    }

    Point3D<float> GetSource() const override { return m_source; }
    Point3D<float> GetDestination() const override { return m_destination; }

    Point3D<float> m_source;
    Point3D<float> m_destination;
};

/// The navigation graph; node ids count up from 1.
class PFGInnerGraph : public sfc::math::graph::GraphSparse<PFGInnerNode, PFGInnerEdge>
{
public:
    using NodeType = PFGInnerNode;
    using EdgeType = PFGInnerEdge;

    /// A new node with the next id; owned by the graph.
    PFGInnerNode* CreateNode(const Point3D<float>& position, const Point3D<float>& direction,
                             float length, PFFloor* floor)
    {
        return addNode(
            std::make_unique<PFGInnerNode>(++m_idCounter, position, direction, length, floor));
    }
    /// Bytes booked for the graph: 44 per node and 24 per edge.
    std::size_t DBG_GetMemUsage() const
    {
        std::size_t bytes = 0;
        forEachNode([&bytes](const PFGInnerNode&, std::size_t edges)
                    { bytes += NODE_BYTES + EDGE_BYTES * edges; });
        return bytes;
    }

private:
    static constexpr std::size_t NODE_BYTES = 44;
    static constexpr std::size_t EDGE_BYTES = 24;
    unsigned long m_idCounter = 0;
};
