#include "ferrix/core/CKdTree.h"

namespace ferrix::core
{

namespace
{

// Nodes are small and a clustering pass creates few dozen of them: the pool's first block
// holds 32 and further blocks grow from there.
constexpr std::size_t NODE_POOL_FIRST_BLOCK = 32;

f32 axisValue(const vector3df& v, u8 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

f32& axisValue(vector3df& v, u8 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

f32 midpoint(const aabbox3df& region, u8 axis)
{
    return (axisValue(region.minEdge, axis) + axisValue(region.maxEdge, axis)) * 0.5f;
}

bool isLowerSide(const CKdTree::SKdNode& node, const vector3df& centre)
{
    return axisValue(centre, node.axis) < node.split;
}

}  // namespace

CKdTree::CKdTree(const aabbox3df& region, u32 depth)
    : m_nodePool(NODE_POOL_FIRST_BLOCK), m_depth(depth), m_region(region)
{
    m_root.axis = 0;
    m_root.split = midpoint(region, 0);
}

void CKdTree::addElem(const SElement& element)
{
    addElemInternal(element, m_root, m_depth, m_region);
    ++m_elementCount;
}

u32 CKdTree::removeElem(const SElement& element)
{
    return removeElemInternal(element, m_root);
}

const CKdTree::SElement* CKdTree::findFarthestElem() const
{
    const SElement* result = nullptr;
    f32 maximum = -1.0f;
    findFarthestElemInternal(result, maximum, &m_root);
    return result;
}

void CKdTree::findKNearest(u32 k, const SElement& element, ElementArray& output) const
{
    u32 remaining = k;
    f32 worst = 0.0f;
    DistanceQueue queue;
    findKNearestElemsInternal(remaining, element, queue, &m_root, worst);
    while (!queue.empty())
    {
        output.push_back(*queue.top().element);
        queue.pop();
    }
}

void CKdTree::addElemInternal(const SElement& element, SKdNode& node, u32 remaining,
                              aabbox3df region)
{
    if (remaining == 0)
    {
        node.elements.push_back(element);
        return;
    }
    const u8 axis = node.axis;
    const u8 nextAxis = static_cast<u8>((axis + 1) % 3);
    const bool lower = isLowerSide(node, element.second.getCenter());
    SKdNode*& child = lower ? node.lower : node.upper;
    if (child == nullptr)
    {
        child = m_nodePool.construct();
        child->axis = nextAxis;
        child->split = midpoint(region, nextAxis);
    }
    if (lower)
    {
        axisValue(region.maxEdge, axis) = node.split;
    }
    else
    {
        axisValue(region.minEdge, axis) = node.split;
    }
    addElemInternal(element, *child, remaining - 1, region);
}

u32 CKdTree::removeElemInternal(const SElement& element, SKdNode& node)
{
    const vector3df centre = element.second.getCenter();
    SKdNode* current = &node;
    for (;;)
    {
        SKdNode* next = isLowerSide(*current, centre) ? current->lower : current->upper;
        if (next == nullptr)
        {
            break;
        }
        current = next;
    }
    ElementArray& elements = current->elements;
    const std::size_t before = elements.size();
    std::erase(elements, element);
    const u32 removed = static_cast<u32>(before - elements.size());
    m_elementCount -= removed;
    return removed;
}

void CKdTree::findFarthestElemInternal(const SElement*& result, f32& maximum,
                                       const SKdNode* node) const
{
    if (node == nullptr)
    {
        return;
    }
    if (node->lower != nullptr || node->upper != nullptr)
    {
        findFarthestElemInternal(result, maximum, node->lower);
        findFarthestElemInternal(result, maximum, node->upper);
        return;
    }
    const vector3df regionCentre = m_region.getCenter();
    for (const SElement& candidate : node->elements)
    {
        const f32 d = candidate.second.getCenter().getDistanceFromSQ(regionCentre);
        if (d > maximum)
        {
            maximum = d;
            result = &candidate;
        }
    }
}

void CKdTree::findKNearestElemsInternal(u32& remaining, const SElement& element,
                                        DistanceQueue& queue, const SKdNode* node, f32& worst) const
{
    if (node == nullptr)
    {
        return;
    }
    const vector3df centre = element.second.getCenter();
    if (node->lower == nullptr && node->upper == nullptr)
    {
        for (const SElement& candidate : node->elements)
        {
            const f32 d = candidate.second.getCenter().getDistanceFromSQ(centre);
            if (remaining == 0)
            {
                if (queue.empty() || !(d < queue.top().distanceSq))
                {
                    continue;
                }
                queue.pop();
                worst = queue.empty() ? 0.0f : queue.top().distanceSq;
                ++remaining;
            }
            worst = d > worst ? d : worst;
            queue.push(SKdDistance{d, &candidate});
            --remaining;
        }
        return;
    }
    const bool lower = isLowerSide(*node, centre);
    findKNearestElemsInternal(remaining, element, queue, lower ? node->lower : node->upper, worst);
    const f32 planeDistance = axisValue(centre, node->axis) - node->split;
    if (remaining != 0 || planeDistance * planeDistance < worst)
    {
        findKNearestElemsInternal(remaining, element, queue, lower ? node->upper : node->lower,
                                  worst);
    }
}

}  // namespace ferrix::core
