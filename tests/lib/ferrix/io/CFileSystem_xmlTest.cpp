#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/io/IXMLWriter.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

namespace
{

using ferrix::io::CFileSystem;

TEST(CFileSystemXmlTest, WriterByNameIsReadBackByBothReaders)
{
    testing_support::TempDir dir;
    boost::intrusive_ptr<CFileSystem> fileSystem(new CFileSystem());
    const std::string path = dir / "scene.xml";

    boost::intrusive_ptr<ferrix::io::IXMLWriter> writer = fileSystem->createXMLWriter(path.c_str());
    ASSERT_NE(writer, nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"node", true, L"name", L"root");
    writer.reset();

    boost::intrusive_ptr<ferrix::io::IXMLReader> wide = fileSystem->createXMLReader(path.c_str());
    ASSERT_NE(wide, nullptr);
    bool foundWide = false;
    while (wide->read())
    {
        if (wide->getNodeType() == ferrix::io::EXNT_ELEMENT)
        {
            foundWide = std::wcscmp(wide->getAttributeValueSafe(L"name"), L"root") == 0;
        }
    }
    EXPECT_TRUE(foundWide);

    boost::intrusive_ptr<ferrix::io::IXMLReaderUTF8> narrow =
        fileSystem->createXMLReaderUTF8(path.c_str());
    ASSERT_NE(narrow, nullptr);
    bool foundNarrow = false;
    while (narrow->read())
    {
        if (narrow->getNodeType() == ferrix::io::EXNT_ELEMENT)
        {
            foundNarrow = std::strcmp(narrow->getAttributeValueSafe("name"), "root") == 0;
        }
    }
    EXPECT_TRUE(foundNarrow);
}

TEST(CFileSystemXmlTest, MissingFilesAndNullFilesGiveNoReaderOrWriter)
{
    testing_support::TempDir dir;
    boost::intrusive_ptr<CFileSystem> fileSystem(new CFileSystem());
    const std::string missing = dir / "missing.xml";
    EXPECT_EQ(fileSystem->createXMLReader(missing.c_str()), nullptr);
    EXPECT_EQ(fileSystem->createXMLReaderUTF8(missing.c_str()), nullptr);
    EXPECT_EQ(fileSystem->createXMLWriter((dir / "no/such/folder.xml").c_str()), nullptr);
    EXPECT_EQ(fileSystem->createXMLReader(static_cast<ferrix::io::IReadFile*>(nullptr)), nullptr);
    EXPECT_EQ(fileSystem->createXMLWriter(static_cast<ferrix::io::IWriteFile*>(nullptr)), nullptr);
}

TEST(CFileSystemXmlTest, EmptyAttributesStartEmpty)
{
    boost::intrusive_ptr<CFileSystem> fileSystem(new CFileSystem());
    boost::intrusive_ptr<ferrix::io::IAttributes> attributes = fileSystem->createEmptyAttributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->getAttributeCount(), 0);
    attributes->addInt("answer", 42);
    EXPECT_EQ(attributes->getAttributeCount(), 1);
    EXPECT_EQ(attributes->getReferenceCount(), 1) << "the caller holds the only reference";
}

}  // namespace
