#include "Tavlink/ZnpPackage.h"

#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Text the value rewrites do not reach: they stop 80 characters before the end.
const std::string PACKAGE_TAIL(90, '.');

ZnpDeviceValues Values()
{
    ZnpDeviceValues values;
    values.gameCode = "TRU2";
    values.language = "EN";
    values.country = "FR";
    values.device = "x86_64";
    values.firmware = "6.1";
    values.udid = "abc123";
    return values;
}

std::vector<std::string> UsedPages(const std::string& text)
{
    ZnpPackageLists lists;
    EXPECT_TRUE(ZnpReadBundleLists(text, "test", lists));
    if (!lists.pages.empty())
    {
        lists.pages.pop_back();
    }
    return lists.pages;
}

TEST(ZnpPackageTest, ListsAreReadBetweenDoubledSeparatorsAndUsedWithoutTheirLastEntry)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {";;a.htm;;b.htm;;\n", {"a.htm", "b.htm"}},  // the empty third entry is the last
        {";;a.htm;;b.htm;;;;", {"a.htm"}},           // four separators close after b
        {";;a.htm;;b.htm\n", {"a.htm"}},
        {"", {}},
        {";;;;", {}},
        {"a;b;c\n", {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UsedPages(c.text), c.pages) << c.text;
    }
}

TEST(ZnpPackageTest, EachListStartsWhereTheLastEnded)
{
    ZnpPackageLists lists;
    ASSERT_TRUE(
        ZnpReadBundleLists(";;p1;;p2;;;;##A1##B2####??F1??F2??\r\n\r\nrest", "test", lists));
    EXPECT_EQ(lists.pages, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(lists.paid, (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(lists.free, (std::vector<std::string>{"F1", "F2", "\r"})) << "up to the line feed";
    EXPECT_EQ(ZnpBundleValue(lists), "A1,,F1,F2");

    ZnpPackageLists reply;
    ASSERT_TRUE(ZnpReadReplyLists("7.2\n^^top.css^^bg.jpg^^\n;;p1;;\n##A1##\n??F1??\n", reply));
    EXPECT_EQ(reply.design, (std::vector<std::string>{"top.css", "bg.jpg", ""}));
    EXPECT_EQ(reply.pages, (std::vector<std::string>{"p1", ""}));
    EXPECT_EQ(reply.paid, (std::vector<std::string>{"A1", ""}));
    EXPECT_EQ(ZnpReplyVersion("7.2\n^^top.css^^\n"), "7.2");
    EXPECT_EQ(ZnpReplyVersion(";;p1;;\n"), "") << "a reply starting with ';' has no new design";
    ASSERT_TRUE(ZnpReadReplyLists(";;p1;;\n", reply));
    EXPECT_TRUE(reply.design.empty());
}

TEST(ZnpPackageTest, AnEntryLongerThanItsFieldMakesThePackageUnusable)
{
    ZnpPackageLists lists;
    EXPECT_FALSE(ZnpReadBundleLists(";;" + std::string(256, 'n') + ";;\n", "test", lists));
    EXPECT_TRUE(lists.pages.empty());
    EXPECT_TRUE(ZnpReadBundleLists(";;" + std::string(255, 'n') + ";;\n", "test", lists));
    EXPECT_FALSE(ZnpReadBundleLists(";;p;;\n##LONGCODE##\n", "test", lists)) << "8 characters";
    EXPECT_FALSE(ZnpReadReplyLists("1\n^^" + std::string(300, 'd') + "^^\n", lists));
}

TEST(ZnpPackageTest, TheBundlesVersionFollowsItsLastEqualsSign)
{
    const struct
    {
        std::string text;
        std::string version;
    } cases[] = {
        {"pages<SEPARATOR>v=1<SEPARATOR>version=2.4\nmore", "2.4"},
        {"a=1 b=3.0\x0e", "3.0"},
        {"no sign", ""},
        {"ends=", ""},
        {"v=" + std::string(30, '9'), std::string(23, '9')},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZnpBundleVersion(c.text), c.version) << c.text;
    }
}

TEST(ZnpPackageTest, BundlePagesGetTheDevicesValuesBeforeTheirLast80Characters)
{
    const struct
    {
        std::string text;
        std::string built;
    } cases[] = {
        {"<a href=\"x?udid=TEST&f=&\">" + PACKAGE_TAIL,
         "<a href=\"x?udid=abc123&ver=1.5.0&f=6.1&\">" + PACKAGE_TAIL},
        {"?from=OLD&country=US&z" + PACKAGE_TAIL, "?from=TRU2&country=FR&z" + PACKAGE_TAIL},
        {"?a=1&d=old&f=&x" + PACKAGE_TAIL, "?a=1&d=x86_64&f=6.1&x" + PACKAGE_TAIL},
        {"\"&d=kept\"" + PACKAGE_TAIL, "\"&d=kept\"" + PACKAGE_TAIL},
        {"img RES/a.jpg" + PACKAGE_TAIL, "img /bundle/html/RES/a.jpg" + PACKAGE_TAIL},
        // Within the last 80 characters only the markers change.
        {"x?from=OLD RES/b.jpg" + std::string(10, '.'),
         "x?from=OLD /bundle/html/RES/b.jpg" + std::string(10, '.')},
        {"tail RES/", "tail RES/"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZnpBuildBundlePages(c.text, "/bundle/html", Values()), c.built) << c.text;
    }
    EXPECT_EQ(ZnpBuildReplyPages("<img src=RE_/a.jpg> RES/b.jpg RE_/", "/b/html"),
              "<img src=/b/html/RES/a.jpg> RES/b.jpg RE_/");
}

TEST(ZnpPackageTest, PagesAreTheSectionsBetweenTheHeaderAndTheLastSeparator)
{
    EXPECT_EQ(ZnpPages("head<SEPARATOR>one<SEPARATOR>two<SEPARATOR>ignored"),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(ZnpPages("head<SEPARATOR>only").empty());
    EXPECT_TRUE(ZnpPages("").empty());
}

TEST(ZnpPackageTest, OnlyPlainNamesNameCatalogueFiles)
{
    for (const char* name : {"a.htm", "core.css", "x..y"})
    {
        EXPECT_TRUE(ZnpIsSafeFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "../a", "a/b", "/etc/passwd", "a\\b", "a\nb"})
    {
        EXPECT_FALSE(ZnpIsSafeFileName(name)) << name;
    }
}

TEST(ZnpPackageTest, HostilePackagesAreReadWithinAMemoryBudget)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a megabyte of separators", std::string(1 << 20, ';')},
        {"doubled separators only", std::string(1 << 20, ';').replace(0, 1, "x")},
        {"empty entries",
         []
         {
             std::string t;
             for (int i = 0; i < 200000; ++i)
                 t += ";;\n";
             return t;
         }()},
        {"markers everywhere",
         []
         {
             std::string t;
             for (int i = 0; i < 100000; ++i)
                 t += "RES/RE_/";
             return t;
         }()},
        {"separators everywhere",
         []
         {
             std::string t;
             for (int i = 0; i < 100000; ++i)
                 t += "<SEPARATOR>";
             return t;
         }()},
        {"values everywhere",
         []
         {
             std::string t;
             for (int i = 0; i < 50000; ++i)
                 t += "udid=T&d=&f=&";
             return t;
         }()},
    };
    for (const auto& [name, text] : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&text = text]
            {
                ZnpPackageLists lists;
                const bool bundle = ZnpReadBundleLists(text, "hostile", lists);
                const bool reply = ZnpReadReplyLists(text, lists);
                const std::size_t built = ZnpBuildBundlePages(text, "/b", Values()).size() +
                                          ZnpBuildReplyPages(text, "/b").size();
                return std::to_string(bundle) + std::to_string(reply) +
                       (built > 0 ? " built" : " empty") + " " +
                       std::to_string(ZnpPages(text).size() <= text.size());
            });
        EXPECT_TRUE(outcome.returned) << name << ": " << outcome.ending;
    }
}

}  // namespace
