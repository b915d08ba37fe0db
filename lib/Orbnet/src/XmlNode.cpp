#include "Orbnet/XmlNode.h"

namespace slim
{

const XmlNode* XmlNode::findChild(const char* name) const
{
    ChildIterator iterator = 0;
    return findFirstChild(name, iterator);
}

const XmlNode* XmlNode::findFirstChild(const char* name, ChildIterator& iterator) const
{
    iterator = 0;
    for (; iterator < m_children.size(); ++iterator)
    {
        if (name != nullptr && m_children[iterator]->getName() == name)
        {
            return m_children[iterator].get();
        }
    }
    return nullptr;
}

const XmlNode* XmlNode::findNextChild(const char* name, ChildIterator& iterator) const
{
    while (iterator < m_children.size())
    {
        ++iterator;
        if (iterator < m_children.size() && name != nullptr &&
            m_children[iterator]->getName() == name)
        {
            return m_children[iterator].get();
        }
    }
    return nullptr;
}

XmlNode* XmlNode::addChild(const char* name, NodeType type)
{
    if (type != NODE_ELEMENT && type != NODE_COMMENT)
    {
        return nullptr;
    }
    m_children.push_back(std::make_unique<XmlNode>(type, this));
    if (name != nullptr)
    {
        m_children.back()->setName(name);
    }
    return m_children.back().get();
}

XmlAttribute* XmlNode::addAttribute(const char* name, const char* value)
{
    m_attributes.push_back(std::make_unique<XmlAttribute>());
    if (name != nullptr)
    {
        m_attributes.back()->setName(name);
    }
    if (value != nullptr)
    {
        m_attributes.back()->setValue(value);
    }
    return m_attributes.back().get();
}

}  // namespace slim
