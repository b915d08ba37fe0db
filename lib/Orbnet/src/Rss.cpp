#include "Orbnet/Rss.h"

#include "Orbnet/XmlNode.h"

#include <utility>

namespace
{

/// The value of node's first child named name into text; text stays when there is none.
void ReadText(const slim::XmlNode& node, const char* name, std::string& text)
{
    if (const slim::XmlNode* child = node.findChild(name))
    {
        text = child->getValue();
    }
}

}  // namespace

void item::read(const slim::XmlNode& node)
{
    const std::pair<const char*, std::string*> fields[] = {
        {"id", &id},
        {"title", &title},
        {"description", &description},
        {"link", &link},
        {"attachment_id", &attachmentId},
        {"fileType", &fileType},
        {"fileSize", &fileSize},
        {"width", &width},
        {"height", &height},
        {"times", &times},
        {"button_left", &buttonLeft},
        {"button_right", &buttonRight},
    };
    for (const auto& [name, text] : fields)
    {
        ReadText(node, name, *text);
    }
}

void channel::read(const slim::XmlNode& node)
{
    ReadText(node, "title", title);
    ReadText(node, "link", link);
    ReadText(node, "description", description);
    slim::XmlNode::ChildIterator iterator = 0;
    for (const slim::XmlNode* child = node.findFirstChild("item", iterator); child != nullptr;
         child = node.findNextChild("item", iterator))
    {
        items.emplace_back();
        items.back().read(*child);
    }
}

void rss::read(const slim::XmlNode& node)
{
    slim::XmlNode::ChildIterator iterator = 0;
    for (const slim::XmlNode* child = node.findFirstChild("channel", iterator); child != nullptr;
         child = node.findNextChild("channel", iterator))
    {
        if (child->getType() == slim::NODE_ELEMENT)
        {
            channels.emplace_back();
            channels.back().read(*child);
        }
    }
}
