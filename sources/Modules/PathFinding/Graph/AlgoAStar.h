#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <type_traits>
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

/// The marks of one search at a time, kept between searches so that a short search costs only the
/// nodes it reaches: a mark belongs to the current search when it carries the search's stamp.
template <class EdgeT>
class SearchMarks
{
public:
    /// The cheapest known way into one node: the edge and the path cost through it.
    struct Mark
    {
        EdgeT* edge = nullptr;
        float cost = 0.0f;
        std::uint32_t stamp = 0;
    };

    /// Starts a search over node ids below count; the marks of earlier searches stop counting.
    void begin(std::size_t count)
    {
        if (m_marks.size() < count)
        {
            m_marks.resize(count);
        }
        if (++m_stamp == 0)
        {
            std::fill(m_marks.begin(), m_marks.end(), Mark{});
            m_stamp = 1;
        }
    }
    Mark& operator[](std::size_t id) { return m_marks[id]; }
    const Mark& operator[](std::size_t id) const { return m_marks[id]; }
    bool isMarked(const Mark& mark) const { return mark.stamp == m_stamp; }
    void mark(Mark& mark, EdgeT* edge, float cost) const { mark = {edge, cost, m_stamp}; }

private:
    std::vector<Mark> m_marks;
    std::uint32_t m_stamp = 0;
};

/// A* over graph G (nodes with getID and positions x/y), estimating with heuristic H. The step
/// limit counts expanded nodes; an open entry whose node was reached more cheaply since it was
/// queued is dropped unexpanded and uncounted. The search stops the first time the goal test
/// accepts a node reached through a usable edge. Marks are kept in a table indexed by node id, so
/// G's ids should be dense (G::getMaxNodeId bounds them); the caller keeps the table between
/// searches.
template <class G, class H>
class AlgoAStar
{
public:
    using Node = typename G::NodeType;
    using EdgeT = typename G::EdgeType;

    AlgoAStar(const G& graph, SearchMarks<EdgeT>& marks) : m_graph(graph), m_marks(marks) {}

    /// Searches from startId; on success the edges from the start to the accepted node are
    /// appended to out (or kept internally when out is null). False for an unknown start. The
    /// search is compiled for the test's own type, so a final test's checks are direct calls.
    template <class Test>
    bool findNode(unsigned long startId, const Test& test, unsigned long stepLimit,
                  std::list<EdgeT*>* out)
    {
        static_assert(std::is_base_of_v<ITest<EdgeT, Node>, Test>);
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

    template <class Test>
    void _findNode(Node* start, const Test& test, const Node* goal, unsigned long stepLimit)
    {
        m_marks.begin(m_graph.getMaxNodeId() + 1);
        m_marks.mark(m_marks[start->getID()], nullptr, 0.0f);
        std::vector<_InEdge> open;
        Node* current = start;
        float g = 0.0f;
        while (!test(*current) && stepLimit != 0)
        {
            for (const auto& owned : m_graph.edgesOf(current->getID()))
            {
                EdgeT* e = owned.get();
                Node* to = e->getToNode();
                const bool isGoal = test(*to);
                if (!isGoal && !(test.isValid(*e) && test.isValid(*to)))
                {
                    continue;
                }
                const float cost = g + e->getWeight();
                const float h = goal != nullptr ? H()(*to, *goal) : 0.0f;
                const _InEdge record{e, cost, cost + h};
                if (!_markNode(record))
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
            if (--stepLimit == 0 || !_popCurrent(open, current, g))
            {
                break;
            }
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
            EdgeT* e = m_marks[current->getID()].edge;
            m_output->push_front(e);
            current = e->getFromNode();
        }
    }

    /// Takes the cheapest open entry that is still its node's best way in; false when none is
    /// left.
    bool _popCurrent(std::vector<_InEdge>& open, Node*& current, float& g) const
    {
        while (!open.empty())
        {
            std::pop_heap(open.begin(), open.end(), _EComp());
            const _InEdge next = open.back();
            open.pop_back();
            Node* to = next.edge->getToNode();
            if (to != nullptr && m_marks[to->getID()].cost < next.cost)
            {
                continue;
            }
            current = to;
            g = next.cost;
            return true;
        }
        return false;
    }

    /// Fails when the record's node is already marked at no greater cost.
    bool _markNode(const _InEdge& record)
    {
        auto& mark = m_marks[record.edge->getToNode()->getID()];
        if (m_marks.isMarked(mark) && mark.cost <= record.cost)
        {
            return false;
        }
        m_marks.mark(mark, record.edge, record.cost);
        return true;
    }

    const G& m_graph;
    SearchMarks<EdgeT>& m_marks;
    std::list<EdgeT*> m_internal;
    std::list<EdgeT*>* m_output = &m_internal;
    bool m_found = false;
};

}  // namespace sfc::math::graph
