#pragma once

#include "Modules/PathFinding/Graph/AlgoAStar.h"
#include "Modules/PathFinding/PFFloor.h"
#include "Modules/PathFinding/PFGraph.h"
#include "Modules/PathFinding/PFObject.h"

#include <algorithm>
#include <cmath>

/// The estimate between two nodes: the larger of their ground distances along x and y.
struct CairnIPhoneHeuristic
{
    float operator()(const PFGInnerNode& from, const PFGInnerNode& goal) const
    {
        return std::max(std::fabs(from.m_position.x - goal.m_position.x),
                        std::fabs(from.m_position.y - goal.m_position.y));
    }
};

using PFInnerTest = sfc::math::graph::ITest<PFGInnerEdge, PFGInnerNode>;

/// Searches end at one goal node; only nodes of walkable floors are entered.
class PFInnerTest_Anonymous : public PFInnerTest
{
public:
    explicit PFInnerTest_Anonymous(const PFGInnerNode* goal) : m_goal(goal) {}
    bool operator()(const PFGInnerNode& node) const override { return &node == m_goal; }
    using PFInnerTest::isValid;
    bool isValid(const PFGInnerNode& node) const override
    {
        return node.isValid() && (node.m_floor->m_linkFlags & PFFloor::LINK_WALKABLE) != 0;
    }

private:
    const PFGInnerNode* m_goal;
};

/// As the anonymous test, for an agent: edges at least as wide as the agent, floors it may use.
class PFInnerTest_Default final : public PFInnerTest_Anonymous
{
public:
    PFInnerTest_Default(const PFGInnerNode* goal, const PFObject& agent)
        : PFInnerTest_Anonymous(goal), m_agent(agent)
    {
    }
    bool isValid(const PFGInnerEdge& edge) const override
    {
        return edge.isValid() && edge.m_width >= m_agent.m_size;
    }
    bool isValid(const PFGInnerNode& node) const override
    {
        return PFInnerTest_Anonymous::isValid(node) && m_agent.CanPathOn(node.m_floor);
    }

private:
    const PFObject& m_agent;
};
