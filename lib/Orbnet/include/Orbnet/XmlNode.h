#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace slim
{

/// Node kinds.
enum NodeType : int
{
    NODE_DOCUMENT = 0,
    NODE_ELEMENT = 1,
    NODE_COMMENT = 2
};

/// A name and a value.
class XmlBase
{
public:
    [[nodiscard]] const std::string& getName() const { return m_name; }
    [[nodiscard]] const std::string& getValue() const { return m_value; }
    void setName(std::string name) { m_name = std::move(name); }
    void setValue(std::string value) { m_value = std::move(value); }

private:
    std::string m_name;
    std::string m_value;
};

/// One attribute of an element.
class XmlAttribute : public XmlBase
{
};

/// A node of the tree: an element (its value is its text when it has no children) or a
/// comment (its value is the comment's text). A node owns its attributes and children.
class XmlNode : public XmlBase
{
public:
    /// Position of a walk over the children with one name.
    using ChildIterator = std::size_t;

    explicit XmlNode(NodeType type, XmlNode* parent = nullptr) : m_type(type), m_parent(parent) {}
    virtual ~XmlNode() = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    [[nodiscard]] NodeType getType() const { return m_type; }
    /// The parent (not owned), null for the document.
    [[nodiscard]] XmlNode* getParent() const { return m_parent; }
    [[nodiscard]] const std::vector<std::unique_ptr<XmlNode>>& getChildren() const
    {
        return m_children;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<XmlAttribute>>& getAttributes() const
    {
        return m_attributes;
    }

    /// The first child of any type named name, or null; owned by this node.
    [[nodiscard]] const XmlNode* findChild(const char* name) const;
    /// The first child named name, or null; iterator keeps the position for findNextChild.
    [[nodiscard]] const XmlNode* findFirstChild(const char* name, ChildIterator& iterator) const;
    /// The next child named name after iterator's position, or null.
    [[nodiscard]] const XmlNode* findNextChild(const char* name, ChildIterator& iterator) const;
    /// A new last child of type element or comment (name may be null); null for another type.
    /// Owned by this node.
    XmlNode* addChild(const char* name, NodeType type);
    /// A new last attribute (name and value may be null); owned by this node.
    XmlAttribute* addAttribute(const char* name, const char* value);
    /// Destroys every child, or every attribute.
    void clearChild() { m_children.clear(); }
    void clearAttribute() { m_attributes.clear(); }

private:
    NodeType m_type;
    std::vector<std::unique_ptr<XmlAttribute>> m_attributes;
    XmlNode* m_parent;
    std::vector<std::unique_ptr<XmlNode>> m_children;
};

}  // namespace slim
