// GUI files: the element tree as XML. "ferrix_gui" holds the environment's block (the skin),
// each "element" its type name, its "attributes" block and then its own children; sub-elements
// are recreated by their owners and never written. The XML header is written once at the top,
// so the file is well-formed for any XML reader; reading still skips such markup anywhere.
//
// A file is outside input: nesting deeper than MAX_GUI_FILE_DEPTH is skipped, no more than
// MAX_GUI_FILE_ELEMENTS elements are created, and numbers and texts of the attribute blocks are
// cut to what an element can lay out. The first problem of a load is logged once with the file
// and the field, and the load then reports false.
#include "ferrix/core/stringConversion.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/io/IXMLWriter.h"
#include "ferrix/os/Printer.h"
#include "io/CXMLAttributesReader.h"
#include "io/CXMLAttributesWriter.h"
#include "io/skipXMLElement.h"

#include <algorithm>
#include <cwchar>

namespace ferrix::gui
{

using core::s32;

namespace
{

constexpr const wchar_t* GUI_ELEMENT_NAME = L"ferrix_gui";
constexpr const wchar_t* ELEMENT_NAME = L"element";
constexpr const wchar_t* TYPE_ATTRIBUTE_NAME = L"type";
constexpr const wchar_t* ATTRIBUTES_NAME = L"attributes";

/// Element levels read; the reader recurses once per level.
constexpr core::u32 MAX_GUI_FILE_DEPTH = 64;
/// Elements one load creates.
constexpr core::u32 MAX_GUI_FILE_ELEMENTS = 4096;
/// Largest magnitude of a number in an attribute block: far beyond any screen, far below the
/// sums layout forms from it.
constexpr s32 MAX_GUI_NUMBER = 1 << 20;
/// Longest text of an attribute block, in characters.
constexpr std::size_t MAX_GUI_TEXT_CHARS = 1 << 16;

bool isNamed(io::IXMLReader* reader, const wchar_t* name)
{
    const wchar_t* nodeName = reader->getNodeName();
    return nodeName != nullptr && std::wcscmp(nodeName, name) == 0;
}

/// Type names go out byte by byte as unsigned values (0x80 to 0xFF stay positive), so reading
/// back the low byte of each character gives the same bytes.
core::stringw typeNameText(const char* name)
{
    core::stringw text;
    for (const char* p = name; p != nullptr && *p != 0; ++p)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return text;
}

s32 cutNumber(s32 value)
{
    return std::clamp(value, -MAX_GUI_NUMBER, MAX_GUI_NUMBER);
}

}  // namespace

/// What one load has seen so far.
struct CGUIEnvironment::SGUIFileRead
{
    core::stringc FileName;
    core::u32 Elements = 0;
    /// Set by the first problem, which is the one logged.
    bool Damaged = false;
    /// The element limit was reached: nothing more is read.
    bool Stopped = false;

    void report(const char* problem, const char* field)
    {
        if (!Damaged)
            os::Printer::logf(ELL_WARNING, "GUI file %s: %s: %s", FileName.c_str(), problem, field);
        Damaged = true;
    }
};

// ---- Environment attributes ----

void CGUIEnvironment::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    if (!m_skin)
        return;
    out->addEnum("Skin", m_skin->getType(), GUISkinTypeNames, false);
    m_skin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("Skin"))
    {
        s32 type = in->getEnum("Skin", GUISkinTypeNames);
        if (type < EGST_WINDOWS_CLASSIC || type > EGST_UNKNOWN)
            type = EGST_UNKNOWN;
        if (!m_skin || m_skin->getType() != type)
        {
            const boost::intrusive_ptr<IGUISkin> skin = createSkin(type);
            setSkin(skin.get());
        }
        m_skin->deserializeAttributes(in, options);
    }
    m_root->setRelativePosition(screenRect());
}

// ---- Saving ----

bool CGUIEnvironment::saveGUI(const char* fileName, IGUIElement* start)
{
    const boost::intrusive_ptr<io::IWriteFile> file =
        m_fileSystem && fileName != nullptr ? m_fileSystem->createAndWriteFile(fileName, false)
                                            : nullptr;
    return file != nullptr && saveGUI(file.get(), start);
}

bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start)
{
    const boost::intrusive_ptr<io::IXMLWriter> writer =
        file != nullptr && m_fileSystem ? m_fileSystem->createXMLWriter(file) : nullptr;
    if (writer == nullptr)
        return false;
    writer->writeXMLHeader();
    writeGUIElement(writer.get(), start != nullptr ? start : m_root.get());
    return true;
}

void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element)
{
    if (writer == nullptr || element == nullptr)
        return;
    const boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes();
    element->serializeAttributes(attributes.get());

    const wchar_t* tag = nullptr;
    if (attributes->getAttributeCount() != 0)
    {
        if (element == m_root.get())
        {
            tag = GUI_ELEMENT_NAME;
            writer->writeElement(tag, false);
        }
        else
        {
            tag = ELEMENT_NAME;
            writer->writeElement(tag, false, TYPE_ATTRIBUTE_NAME,
                                 typeNameText(element->getTypeName()).c_str());
        }
        writer->writeLineBreak();
        writer->writeLineBreak();
        io::CXMLAttributesWriter attributeWriter(writer, false, ATTRIBUTES_NAME);
        (void)attributeWriter.write(attributes.get());
        writer->writeLineBreak();
    }
    for (const auto& child : element->getChildren())
    {
        if (!child->isSubElement())
            writeGUIElement(writer, child.get());
    }
    if (tag != nullptr)
    {
        writer->writeClosingTag(tag);
        writer->writeLineBreak();
        writer->writeLineBreak();
    }
}

// ---- Loading ----

bool CGUIEnvironment::loadGUI(const char* fileName, IGUIElement* parent)
{
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem && fileName != nullptr ? m_fileSystem->createAndOpenFile(fileName) : nullptr;
    if (file == nullptr)
    {
        os::Printer::log("Unable to open gui file", fileName != nullptr ? fileName : "", ELL_ERROR);
        return false;
    }
    return loadGUI(file.get(), parent);
}

bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent)
{
    if (file == nullptr || !m_fileSystem)
    {
        os::Printer::log("Unable to open GUI file", ELL_ERROR);
        return false;
    }
    const boost::intrusive_ptr<io::IXMLReader> reader = m_fileSystem->createXMLReader(file);
    if (reader == nullptr)
    {
        os::Printer::log("GUI is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    SGUIFileRead read;
    read.FileName = file->getFileName();
    while (!read.Stopped && reader->read())
        readGUIElement(reader.get(), parent, read, 0);
    return !read.Damaged;
}

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* node)
{
    SGUIFileRead read;
    readGUIElement(reader, node, read, 0);
}

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* node, SGUIFileRead& read,
                                     core::u32 depth)
{
    if (reader == nullptr)
        return;
    const io::E_XML_NODE_TYPE type = reader->getNodeType();
    if (type == io::EXNT_NONE || type == io::EXNT_ELEMENT_END || type == io::EXNT_UNKNOWN)
        return;

    IGUIElement* current = nullptr;
    if (node == nullptr && isNamed(reader, GUI_ELEMENT_NAME))
    {
        current = m_root.get();
    }
    else if (isNamed(reader, ELEMENT_NAME))
    {
        if (++read.Elements > MAX_GUI_FILE_ELEMENTS)
        {
            read.report("too many elements; the rest is not read", "element");
            read.Stopped = true;
            return;
        }
        const core::stringc typeName =
            core::stringw2stringc(reader->getAttributeValue(TYPE_ATTRIBUTE_NAME));
        current = addGUIElement(typeName.c_str(), node);
        if (current == nullptr)
            read.report("Could not create GUI element of unknown type", typeName.c_str());
    }

    while (!read.Stopped && reader->read())
    {
        const io::E_XML_NODE_TYPE nodeType = reader->getNodeType();
        if (nodeType == io::EXNT_ELEMENT_END &&
            (isNamed(reader, ELEMENT_NAME) || isNamed(reader, GUI_ELEMENT_NAME)))
            return;
        if (nodeType != io::EXNT_ELEMENT)
            continue;
        if (isNamed(reader, ATTRIBUTES_NAME))
        {
            const boost::intrusive_ptr<io::IAttributes> attributes =
                m_fileSystem->createEmptyAttributes(m_driver);
            io::CXMLAttributesReader attributeReader(reader, true, ATTRIBUTES_NAME);
            (void)attributeReader.read(attributes.get());
            cutAttributes(attributes.get(), read);
            if (current != nullptr)
                current->deserializeAttributes(attributes.get());
        }
        else if (isNamed(reader, ELEMENT_NAME) || isNamed(reader, GUI_ELEMENT_NAME))
        {
            if (depth + 1 >= MAX_GUI_FILE_DEPTH)
            {
                read.report("elements nest too deeply; skipped", "element");
                io::skipXMLElement(reader);
            }
            else
            {
                readGUIElement(reader, current, read, depth + 1);
            }
        }
        else
        {
            read.report("Found unknown element in ferrix GUI file",
                        core::stringw2stringc(reader->getNodeName()).c_str());
        }
    }
}

void CGUIEnvironment::cutAttributes(io::IAttributes* attributes, SGUIFileRead& read) const
{
    for (s32 i = 0; i < attributes->getAttributeCount(); ++i)
    {
        const char* name = attributes->getAttributeName(i);
        switch (attributes->getAttributeType(i))
        {
            case io::EAK_INT:
            {
                const s32 value = attributes->getInt(i);
                if (value != cutNumber(value))
                {
                    read.report("number out of range; cut", name);
                    attributes->setAttribute(i, cutNumber(value));
                }
                break;
            }
            case io::EAK_POSITION:
            {
                const core::position2di value = attributes->getPosition2d(i);
                const core::position2di cut(cutNumber(value.x), cutNumber(value.y));
                if (cut != value)
                {
                    read.report("position out of range; cut", name);
                    attributes->setAttribute(i, cut);
                }
                break;
            }
            case io::EAK_RECT:
            {
                const core::recti value = attributes->getRect(i);
                const core::recti cut(
                    cutNumber(value.upperLeftCorner.x), cutNumber(value.upperLeftCorner.y),
                    cutNumber(value.lowerRightCorner.x), cutNumber(value.lowerRightCorner.y));
                if (cut != value)
                {
                    read.report("rectangle out of range; cut", name);
                    attributes->setAttribute(i, cut);
                }
                break;
            }
            case io::EAK_STRING:
            {
                const core::stringw value = attributes->getStringW(i);
                if (value.size() > MAX_GUI_TEXT_CHARS)
                {
                    read.report("text too long; cut", name);
                    attributes->setAttribute(i, value.substr(0, MAX_GUI_TEXT_CHARS).c_str());
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace ferrix::gui
