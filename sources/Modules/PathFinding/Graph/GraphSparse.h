#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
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

/// A sparse directed graph over node type N and edge type E, with at most one edge per ordered
/// pair of nodes. Owns its nodes and edges. Nodes sit in a table indexed by id, so ids should be
/// dense (the searches index their marks by id too); each node's outgoing edges are kept in one
/// array in ascending destination id, so a search reads them without a look-up.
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
        const Id id = raw->getID();
        if (id >= m_nodes.size())
        {
            m_nodes.resize(id + 1);
        }
        if (!m_nodes[id].node)
        {
            ++m_nodeCount;
        }
        m_nodes[id].node = std::move(node);
        return raw;
    }
    /// The node of id, or null.
    N* getNode(Id id) const { return id < m_nodes.size() ? m_nodes[id].node.get() : nullptr; }
    /// The edge from → to, made with weight 1 when new; null when either id has no node.
    E* addEdge(Id from, Id to)
    {
        N* source = getNode(from);
        N* destination = getNode(to);
        if (source == nullptr || destination == nullptr)
        {
            return nullptr;
        }
        std::vector<std::unique_ptr<E>>& out = m_nodes[from].out;
        const auto at = std::lower_bound(out.begin(), out.end(), to,
                                         [](const std::unique_ptr<E>& edge, Id id)
                                         { return edge->getToNode()->getID() < id; });
        if (at != out.end() && (*at)->getToNode()->getID() == to)
        {
            return at->get();
        }
        return out.insert(at, std::make_unique<E>(source, destination))->get();
    }
    /// The outgoing edges of id in ascending destination id (empty for no node); valid until
    /// the next edge is added to that node.
    std::span<const std::unique_ptr<E>> edgesOf(Id id) const
    {
        if (id >= m_nodes.size())
        {
            return {};
        }
        return m_nodes[id].out;
    }
    /// Appends the outgoing edges of id in ascending destination id (list not cleared).
    void getEdges(Id id, std::vector<E*>& list) const
    {
        for (const std::unique_ptr<E>& edge : edgesOf(id))
        {
            list.push_back(edge.get());
        }
    }
    /// Deletes every edge, then every node.
    void clear()
    {
        for (InNode& entry : m_nodes)
        {
            entry.out.clear();
        }
        m_nodes.clear();
        m_nodeCount = 0;
    }
    std::size_t getNodeCount() const { return m_nodeCount; }
    /// The greatest node id (0 for an empty graph).
    Id getMaxNodeId() const { return m_nodes.empty() ? 0 : m_nodes.size() - 1; }
    /// The number of outgoing edges of id (0 for no node).
    std::size_t getEdgeCount(Id id) const { return edgesOf(id).size(); }
    /// Calls f(node, outgoing edge count) for every node in ascending id.
    template <class F>
    void forEachNode(F&& f) const
    {
        for (const InNode& entry : m_nodes)
        {
            if (entry.node)
            {
                f(*entry.node, entry.out.size());
            }
        }
    }

private:
    struct InNode
    {
        std::unique_ptr<N> node;
        std::vector<std::unique_ptr<E>> out;
    };
    std::vector<InNode> m_nodes;
    std::size_t m_nodeCount = 0;
};

}  // namespace sfc::math::graph
