#pragma once

#include <algorithm>
#include <list>
#include <map>
#include <vector>

namespace sfc::math::graph
{

/// What a search may use and where it ends: the goal test on a node, and whether an edge and a
/// node may be used.
template <class E, class N>
class ITest
{
public:
    virtual ~ITest() = default;
    virtual bool operator()(const N& node) const = 0;
    virtual bool isValid(const E& edge) const { return edge.isValid(); }
    virtual bool isValid(const N& node) const { return node.isValid(); }
};

/// A* over graph G (nodes with getID and positions x/y), estimating with heuristic H. The step
/// limit counts expanded nodes; the search stops the first time the goal test accepts a node
/// reached through a usable edge.
template <class G, class H>
class AlgoAStar
{
public:
    using Node = typename G::NodeType;
    using EdgeT = typename G::EdgeType;

    explicit AlgoAStar(const G& graph) : m_graph(graph) {}

    /// Searches from startId; on success the edges from the start to the accepted node are
    /// appended to out (or kept internally when out is null). False for an unknown start.
    bool findNode(unsigned long startId, const ITest<EdgeT, Node>& test, unsigned long stepLimit,
                  std::list<EdgeT*>* out)
    {
        m_found = false;
        m_internal.clear();
        Node* start = m_graph.getNode(startId);
        if (start != nullptr)
        {
            m_output = out != nullptr ? out : &m_internal;
            _findNode(start, test, nullptr, stepLimit);
            m_output = &m_internal;
        }
        return m_found;
    }

private:
    struct _InEdge
    {
        EdgeT* edge;
        float cost;
        float priority;
    };
    struct _EComp
    {
        bool operator()(const _InEdge& a, const _InEdge& b) const
        {
            return a.priority > b.priority;
        }
    };

    void _findNode(Node* start, const ITest<EdgeT, Node>& test, const Node* goal,
                   unsigned long stepLimit)
    {
        std::map<unsigned long, _InEdge> marks;
        marks[start->getID()] = {nullptr, 0.0f, 0.0f};
        std::vector<_InEdge> open;
        std::vector<EdgeT*> edges;
        Node* current = start;
        float g = 0.0f;
        while (!test(*current) && stepLimit != 0)
        {
            edges.clear();
            m_graph.getEdges(current->getID(), edges);
            for (EdgeT* e : edges)
            {
                Node* to = e->getToNode();
                const bool isGoal = test(*to);
                if (!isGoal && !(test.isValid(*e) && test.isValid(*to)))
                {
                    continue;
                }
                const float cost = g + e->getWeight();
                const float h = goal != nullptr ? H()(*to, *goal) : 0.0f;
                const _InEdge record{e, cost, cost + h};
                if (!_markNode(marks, record))
                {
                    continue;
                }
                if (isGoal)
                {
                    open.clear();
                    open.push_back(record);
                    break;
                }
                open.push_back(record);
                std::push_heap(open.begin(), open.end(), _EComp());
            }
            if (--stepLimit == 0 || open.empty())
            {
                break;
            }
            std::pop_heap(open.begin(), open.end(), _EComp());
            const _InEdge next = open.back();
            open.pop_back();
            current = next.edge->getToNode();
            g = next.cost;
            if (current == nullptr)
            {
                return;
            }
        }
        m_found = test(*current);
        if (!m_found)
        {
            return;
        }
        while (current->getID() != start->getID())
        {
            EdgeT* e = marks[current->getID()].edge;
            m_output->push_front(e);
            current = e->getFromNode();
        }
    }

    /// Fails when the record's node is already marked at no greater cost.
    static bool _markNode(std::map<unsigned long, _InEdge>& marks, const _InEdge& record)
    {
        const unsigned long id = record.edge->getToNode()->getID();
        const auto it = marks.find(id);
        if (it != marks.end() && it->second.cost <= record.cost)
        {
            return false;
        }
        marks[id] = record;
        return true;
    }

    const G& m_graph;
    std::list<EdgeT*> m_internal;
    std::list<EdgeT*>* m_output = &m_internal;
    bool m_found = false;
};

}  // namespace sfc::math::graph
