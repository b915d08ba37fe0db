#pragma once

#include <string>
#include <vector>

namespace slim
{
class XmlNode;
}

/// One feed entry: the texts of its child elements, empty when absent.
struct item
{
    std::string id;
    std::string title;
    std::string description;
    std::string link;
    std::string attachmentId;
    std::string fileType;
    std::string fileSize;
    std::string width;
    std::string height;
    std::string times;
    std::string buttonLeft;
    std::string buttonRight;

    /// Fills the texts from the first child element of each name.
    void read(const slim::XmlNode& node);
};

/// One feed channel and its items in document order.
struct channel
{
    std::string title;
    std::string link;
    std::string description;
    std::vector<item> items;

    /// Fills title, link and description and appends one item per child "item".
    void read(const slim::XmlNode& node);
};

/// A feed: its channels in document order.
struct rss
{
    std::vector<channel> channels;

    /// Appends one channel per child element "channel".
    void read(const slim::XmlNode& node);
};
