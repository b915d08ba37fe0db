#pragma once

#include <map>
#include <memory>
#include <vector>

namespace sfc::math::graph
{

/// A graph node: its id.
template <class Id>
class Node
{
public:
    explicit Node(Id id) : m_id(id) {}
    virtual ~Node() = default;
    virtual Id getID() const { return m_id; }
    bool isValid() const { return true; }

private:
    Id m_id;
};

/// A directed weighted edge between two nodes of one graph (non-owning pointers; null for an
/// edge that belongs to no graph).
template <class N, class W>
class Edge
{
public:
    Edge(N* from, N* to) : m_from(from), m_to(to) {}
    virtual ~Edge() = default;
    virtual N* getFromNode() { return m_from; }
    virtual const N* getFromNode() const { return m_from; }
    virtual N* getToNode() { return m_to; }
    virtual const N* getToNode() const { return m_to; }
    virtual W getWeight() const { return m_weight; }
    virtual void setWeight(W weight) { m_weight = weight; }
    virtual bool isValid() const { return true; }

private:
    N* m_from;
    N* m_to;
    W m_weight = W(1);
};

/// A sparse directed graph over node type N and edge type E, keyed by ascending node id, with at
/// most one edge per ordered pair of nodes. Owns its nodes and edges.
template <class N, class E>
class GraphSparse
{
public:
    using Id = unsigned long;

    GraphSparse() = default;
    GraphSparse(const GraphSparse&) = delete;
    GraphSparse& operator=(const GraphSparse&) = delete;
    virtual ~GraphSparse() { clear(); }

    /// Takes node (its id must be new); returns it.
    N* addNode(std::unique_ptr<N> node)
    {
        N* raw = node.get();
        m_nodes[raw->getID()].node = std::move(node);
        return raw;
    }
    /// The node of id, or null.
    N* getNode(Id id) const
    {
        const auto it = m_nodes.find(id);
        return it != m_nodes.end() ? it->second.node.get() : nullptr;
    }
    /// The edge from → to, made with weight 1 when new; null when either id has no node.
    E* addEdge(Id from, Id to)
    {
        const auto source = m_nodes.find(from);
        const auto destination = m_nodes.find(to);
        if (source == m_nodes.end() || destination == m_nodes.end())
        {
            return nullptr;
        }
        std::unique_ptr<E>& edge = source->second.out[to];
        if (!edge)
        {
            edge = std::make_unique<E>(source->second.node.get(), destination->second.node.get());
        }
        return edge.get();
    }
    /// Appends the outgoing edges of id in ascending destination id (list not cleared).
    void getEdges(Id id, std::vector<E*>& list) const
    {
        const auto it = m_nodes.find(id);
        if (it == m_nodes.end())
        {
            return;
        }
        for (const auto& [to, edge] : it->second.out)
        {
            list.push_back(edge.get());
        }
    }
    /// Deletes every edge, then every node.
    void clear()
    {
        for (auto& [id, entry] : m_nodes)
        {
            entry.out.clear();
        }
        m_nodes.clear();
    }
    std::size_t getNodeCount() const { return m_nodes.size(); }
    /// The greatest node id (0 for an empty graph).
    Id getMaxNodeId() const { return m_nodes.empty() ? 0 : m_nodes.rbegin()->first; }
    /// The number of outgoing edges of id (0 for no node).
    std::size_t getEdgeCount(Id id) const
    {
        const auto it = m_nodes.find(id);
        return it != m_nodes.end() ? it->second.out.size() : 0;
    }
    /// Calls f(node, outgoing edge count) for every node in ascending id.
    template <class F>
    void forEachNode(F&& f) const
    {
        for (const auto& [id, entry] : m_nodes)
        {
            f(*entry.node, entry.out.size());
        }
    }

private:
    struct InNode
    {
        std::unique_ptr<N> node;
        std::map<Id, std::unique_ptr<E>> out;
    };
    std::map<Id, InNode> m_nodes;
};

}  // namespace sfc::math::graph
