#pragma once

#include "Orbnet/XmlNode.h"

#include <cstddef>

namespace slim
{

/// A small XML document read from memory: elements, double-quoted attributes, comments and the
/// text of leaf elements kept as written (no entity decoding, no character sets, a closing tag
/// closes the current element whatever its name). Nesting, size and node count are bounded.
class XmlDocument : public XmlNode
{
public:
    /// Limits of a document; beyond them it is refused with a log line.
    static constexpr std::size_t MAX_DEPTH = 256;
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 4U << 20;
    static constexpr std::size_t MAX_NODES = 200000;

    XmlDocument() : XmlNode(NODE_DOCUMENT) {}

    /// Replaces the tree with the one in bytes; false for 2 bytes or fewer, a byte-order mark or
    /// a document parse refuses (the tree then holds what was built before the fault).
    [[nodiscard]] bool loadFromMemory(const char* bytes, std::size_t length);
    /// Adds the document in bytes to the tree; false when it is malformed, unterminated or
    /// beyond the limits.
    [[nodiscard]] bool parse(const char* bytes, std::size_t length);
    /// Finds the next label from cursor (remaining bytes left): label and labelLength get the
    /// text between '<' and '>' (a comment's up to its closing "--"), cursor and remaining move
    /// past it. False when no complete label is left.
    [[nodiscard]] static bool findLabel(const char*& cursor, std::size_t& remaining,
                                        const char*& label, std::size_t& labelLength);
    /// Reads the element name and attributes of label into node; false when an attribute value
    /// has no closing quote.
    [[nodiscard]] static bool parseLabel(XmlNode& node, const char* label, std::size_t length);
};

}  // namespace slim
