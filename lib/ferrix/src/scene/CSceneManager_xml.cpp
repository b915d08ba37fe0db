// Scene manager: scene XML files. A scene is the element "irr_scene" for the root node with
// one "node" element per further node, each holding the node's attribute list, its materials
// (written empty), its animators, optional user data and then its children.
#include "ferrix/core/stringConversion.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/io/IXMLWriter.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNodeAnimatorFactory.h"
#include "ferrix/scene/ISceneUserDataSerializer.h"
#include "io/CXMLAttributesReader.h"
#include "io/CXMLAttributesWriter.h"
#include "io/skipXMLElement.h"
#include "scene/CSceneManagerRootNode.h"

#include <cwchar>

namespace ferrix::scene
{

namespace
{

// Deeper nesting than this is not read: the reader recurses once per level.
constexpr core::u32 MAX_SCENE_NODE_DEPTH = 256;

bool isNamed(io::IXMLReader* reader, const wchar_t* name)
{
    const wchar_t* nodeName = reader->getNodeName();
    return nodeName != nullptr && std::wcscmp(nodeName, name) == 0;
}

// The attribute list the reader stands on, in a new set.
boost::intrusive_ptr<io::IAttributes> readAttributeList(io::IFileSystem* fileSystem,
                                                        video::IVideoDriver* driver,
                                                        io::IXMLReader* reader)
{
    boost::intrusive_ptr<io::IAttributes> attributes = fileSystem->createEmptyAttributes(driver);
    io::CXMLAttributesReader attributeReader(reader, true, nullptr);
    (void)attributeReader.read(attributes.get());
    return attributes;
}

}  // namespace

// ---- Saving ----

bool CSceneManager::saveScene(const char* fileName, ISceneUserDataSerializer* serializer)
{
    if (!m_fileSystem || fileName == nullptr)
    {
        return false;
    }
    const boost::intrusive_ptr<io::IWriteFile> file =
        m_fileSystem->createAndWriteFile(fileName, false);
    return file != nullptr && saveScene(file.get(), serializer);
}

bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* serializer)
{
    if (file == nullptr || !m_fileSystem)
    {
        return false;
    }
    const boost::intrusive_ptr<io::IXMLWriter> writer = m_fileSystem->createXMLWriter(file);
    if (writer == nullptr)
    {
        return false;
    }
    writer->writeXMLHeader();
    writeSceneNode(writer.get(), m_root.get(), serializer);
    return true;
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node,
                                   ISceneUserDataSerializer* serializer)
{
    if (writer == nullptr || node == nullptr || node->isDebugObject())
    {
        return;
    }
    const wchar_t* elementName = nullptr;
    if (node == m_root)
    {
        elementName = m_sceneElementName.c_str();
        writer->writeElement(elementName, false);
    }
    else
    {
        elementName = m_nodeElementName.c_str();
        const core::stringw typeName = core::stringc2stringw(getSceneNodeTypeName(node->getType()));
        writer->writeElement(elementName, false, m_typeAttributeName.c_str(), typeName.c_str());
    }
    writer->writeLineBreak();
    writer->writeLineBreak();

    // The attribute writer ends each list with its own line break.
    io::CXMLAttributesWriter attributeWriter(writer, false, nullptr);
    const boost::intrusive_ptr<io::IAttributes> attributes =
        m_fileSystem->createEmptyAttributes(m_driver.get());
    node->serializeAttributes(attributes.get(), nullptr);
    if (attributes->getAttributeCount() != 0)
    {
        (void)attributeWriter.write(attributes.get());
    }

    if (node->getMaterialCount() != 0 && m_driver != nullptr)
    {
        writer->writeElement(L"materials", false);
        writer->writeLineBreak();
        writer->writeClosingTag(L"materials");
        writer->writeLineBreak();
    }

    if (!node->getAnimators().empty())
    {
        writer->writeElement(L"animators", false);
        writer->writeLineBreak();
        for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : node->getAnimators())
        {
            attributes->clear();
            attributes->addString("Type", getAnimatorTypeName(animator->getType()), false);
            animator->serializeAttributes(attributes.get(), nullptr);
            (void)attributeWriter.write(attributes.get());
        }
        writer->writeClosingTag(L"animators");
        writer->writeLineBreak();
    }

    if (serializer != nullptr)
    {
        if (const boost::intrusive_ptr<io::IAttributes> userData =
                serializer->createUserDataAttributes(node))
        {
            writer->writeLineBreak();
            writer->writeElement(L"userData", false);
            writer->writeLineBreak();
            (void)attributeWriter.write(userData.get());
            writer->writeClosingTag(L"userData");
            writer->writeLineBreak();
            writer->writeLineBreak();
        }
    }

    for (ISceneNode& child : node->getChildren())
    {
        writeSceneNode(writer, &child, serializer);
    }

    writer->writeClosingTag(elementName);
    writer->writeLineBreak();
    writer->writeLineBreak();
}

// ---- Loading ----

bool CSceneManager::loadScene(const char* fileName, ISceneUserDataSerializer* serializer)
{
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem && fileName != nullptr ? m_fileSystem->createAndOpenFile(fileName) : nullptr;
    if (file == nullptr)
    {
        os::Printer::log("Unable to open scene file", fileName != nullptr ? fileName : "",
                         ELL_ERROR);
        return false;
    }
    return loadScene(file.get(), serializer);
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* serializer)
{
    if (file == nullptr || !m_fileSystem)
    {
        os::Printer::log("Unable to open scene file", ELL_ERROR);
        return false;
    }
    const boost::intrusive_ptr<io::IXMLReader> reader = m_fileSystem->createXMLReader(file);
    if (reader == nullptr)
    {
        os::Printer::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    while (reader->read())
    {
        readSceneNode(reader.get(), nullptr, serializer, 0);
    }
    return true;
}

void CSceneManager::readSceneNode(io::IXMLReader* reader, ISceneNode* parent,
                                  ISceneUserDataSerializer* serializer, core::u32 depth)
{
    ISceneNode* node = nullptr;
    const bool isElement = reader->getNodeType() == io::EXNT_ELEMENT;
    if (isElement && parent == nullptr && isNamed(reader, m_sceneElementName.c_str()))
    {
        node = m_root.get();
    }
    else if (isElement && parent != nullptr && isNamed(reader, m_nodeElementName.c_str()))
    {
        const core::stringc typeName =
            core::stringw2stringc(reader->getAttributeValue(m_typeAttributeName.c_str()));
        node = createNodeByTypeName(typeName.c_str(), parent);
        if (node == nullptr)
        {
            os::Printer::log("Could not create scene node of unknown type", typeName.c_str(),
                             ELL_INFORMATION);
        }
    }

    // The reader reports an end for an empty element as well, so the loop always meets one.
    while (reader->read())
    {
        const io::E_XML_NODE_TYPE type = reader->getNodeType();
        if (type == io::EXNT_ELEMENT_END)
        {
            if (isNamed(reader, m_nodeElementName.c_str()) ||
                isNamed(reader, m_sceneElementName.c_str()))
            {
                break;
            }
            continue;
        }
        if (type != io::EXNT_ELEMENT)
        {
            continue;
        }
        if (isNamed(reader, L"attributes"))
        {
            const boost::intrusive_ptr<io::IAttributes> attributes =
                readAttributeList(m_fileSystem.get(), m_driver.get(), reader);
            if (node != nullptr)
            {
                node->deserializeAttributes(attributes.get(), nullptr);
            }
        }
        else if (isNamed(reader, L"materials"))
        {
            readMaterials(reader);
        }
        else if (isNamed(reader, L"animators"))
        {
            readAnimators(reader, node);
        }
        else if (isNamed(reader, L"userData"))
        {
            readUserData(reader, node, serializer);
        }
        else if (isNamed(reader, m_nodeElementName.c_str()) ||
                 isNamed(reader, m_sceneElementName.c_str()))
        {
            if (depth + 1 >= MAX_SCENE_NODE_DEPTH)
            {
                os::Printer::log("Scene file nests nodes too deeply; skipped",
                                 core::stringw2stringc(reader->getNodeName()).c_str(), ELL_WARNING);
                io::skipXMLElement(reader);
            }
            else
            {
                readSceneNode(reader, node, serializer, depth + 1);
            }
        }
        else
        {
            os::Printer::log("Found unknown element in verizude scene file",
                             core::stringw2stringc(reader->getNodeName()).c_str(), ELL_INFORMATION);
        }
    }

    if (node != nullptr && serializer != nullptr)
    {
        serializer->onNodeLoaded(node);
    }
}

void CSceneManager::readMaterials(io::IXMLReader* reader)
{
    while (reader->read())
    {
        if (reader->getNodeType() == io::EXNT_ELEMENT && isNamed(reader, L"attributes"))
        {
            (void)readAttributeList(m_fileSystem.get(), m_driver.get(), reader);
        }
        else if (reader->getNodeType() == io::EXNT_ELEMENT_END && isNamed(reader, L"materials"))
        {
            return;
        }
    }
}

void CSceneManager::readAnimators(io::IXMLReader* reader, ISceneNode* node)
{
    while (reader->read())
    {
        if (reader->getNodeType() == io::EXNT_ELEMENT && isNamed(reader, L"attributes"))
        {
            const boost::intrusive_ptr<io::IAttributes> attributes =
                readAttributeList(m_fileSystem.get(), m_driver.get(), reader);
            if (node != nullptr)
            {
                const core::stringc typeName = attributes->getString("Type");
                for (const boost::intrusive_ptr<ISceneNodeAnimatorFactory>& factory :
                     m_animatorFactories)
                {
                    if (const boost::intrusive_ptr<ISceneNodeAnimator> animator =
                            factory->createSceneNodeAnimator(typeName.c_str(), node))
                    {
                        animator->deserializeAttributes(attributes.get(), nullptr);
                        break;
                    }
                }
            }
        }
        else if (reader->getNodeType() == io::EXNT_ELEMENT_END && isNamed(reader, L"animators"))
        {
            return;
        }
    }
}

void CSceneManager::readUserData(io::IXMLReader* reader, ISceneNode* node,
                                 ISceneUserDataSerializer* serializer)
{
    while (reader->read())
    {
        if (reader->getNodeType() == io::EXNT_ELEMENT && isNamed(reader, L"attributes"))
        {
            const boost::intrusive_ptr<io::IAttributes> attributes =
                readAttributeList(m_fileSystem.get(), m_driver.get(), reader);
            if (node != nullptr && serializer != nullptr)
            {
                serializer->onUserDataRead(node, attributes.get());
            }
        }
        else if (reader->getNodeType() == io::EXNT_ELEMENT_END && isNamed(reader, L"userData"))
        {
            return;
        }
    }
}

}  // namespace ferrix::scene
