// Reading the rule tree of a rule file. Only child elements are rules: comments and text
// between them are skipped, and an element of another name makes the file malformed (logged
// with its line) rather than a rule that does nothing.
#include "Game/random/rndRule.h"

#include "Game/random/rndApp.h"

#include "ferrix/os/Printer.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace rnd
{

namespace
{

/// The integer at the start of text, kept within the path lengths; false when none reads.
bool ReadLength(const char* text, std::int32_t& value)
{
    const char* end = text + std::strlen(text);
    std::int64_t read = 0;
    const auto result = std::from_chars(text, end, read);
    if (result.ec != std::errc() || read > Rule::MAX_PATH_LENGTH || read < -Rule::MAX_PATH_LENGTH)
    {
        return false;
    }
    value = static_cast<std::int32_t>(read);
    return true;
}

}  // namespace

RandomGenerator& Rule::App() const
{
    return mRoot.mApp;
}

Block* Rule::GetBlock(const std::string& name) const
{
    return App().GetBlock(name);
}

std::unique_ptr<Rule> Rule::NewRule(const TiXmlElement& child)
{
    const char* kind = child.Value();
    if (strcasecmp(kind, "path") == 0)
    {
        return std::make_unique<Path>(mRoot, this);
    }
    if (strcasecmp(kind, "forceblock") == 0)
    {
        return std::make_unique<ForceBlock>(mRoot, this);
    }
    if (strcasecmp(kind, "endpath") == 0)
    {
        return std::make_unique<EndPath>(mRoot, this);
    }
    return nullptr;
}

bool Rule::LoadFromXml(const TiXmlElement& element)
{
    RandomGenerator& app = App();
    const char* name = element.Attribute("name");
    if (name == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: line %d: rule %s has no name",
                                  element.Row(), element.Value());
        return false;
    }
    if (name[0] == '#')
    {
        std::string listName = name + 1;
        const std::size_t bracket = listName.find('[');
        if (bracket != std::string::npos)
        {
            const char* digits = listName.c_str() + bracket + 1;
            std::int32_t index = -1;
            const auto read = std::from_chars(digits, digits + std::strlen(digits), index);
            // An index that does not read stands for any element, as one outside the list does.
            listIndex = read.ec == std::errc() && index >= 0 ? index : -1;
            if (listIndex < 0)
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                          "rnd: line %d: list index of %s "
                                          "is no number; any element is taken",
                                          element.Row(), name);
            }
            listName.erase(bracket);
        }
        list = app.GetList(listName);
        if (list == nullptr)
        {
            ferrix::os::Printer::logf(ferrix::ELL_WARNING, "rnd: line %d: no list %s",
                                      element.Row(), listName.c_str());
        }
    }
    else
    {
        const std::string names = name;
        std::size_t start = 0;
        for (std::size_t comma = names.find(',');; comma = names.find(',', start))
        {
            blockNames.push_back(
                names.substr(start, comma == std::string::npos ? comma : comma - start));
            if (!app.ValidBlock(blockNames.back()))
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING, "rnd: line %d: no block %s",
                                          element.Row(), blockNames.back().c_str());
            }
            if (comma == std::string::npos)
            {
                break;
            }
            start = comma + 1;
        }
    }
    if (const char* exitText = element.Attribute("exit"))
    {
        exit = exitText;
    }
    if (const char* idText = element.Attribute("id"))
    {
        id = RandomGenerator::Hash(idText);
    }
    bool ok = true;
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        std::unique_ptr<Rule> rule = NewRule(*child);
        if (rule == nullptr)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: line %d: %s is no rule",
                                      child->Row(), child->Value());
            ok = false;
            continue;
        }
        if (children.size() == MAX_CHILDREN)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "rnd: line %d: rule %s has more than "
                                      "%zu child rules",
                                      element.Row(), name, MAX_CHILDREN);
            return false;
        }
        ok = rule->LoadFromXml(*child) && ok;
        children.push_back(std::move(rule));
    }
    if (id != 0 && minLength >= 0 && maxLength >= 0)
    {
        for (const std::unique_ptr<RoomPool>& pool : app.RoomPools())
        {
            for (RPElem& share : pool->elements)
            {
                if (share.id == id)
                {
                    share.max = std::max(minLength, maxLength);
                    share.min = minLength;
                    share.count = minLength;
                    break;
                }
            }
        }
    }
    return ok;
}

bool Path::LoadFromXml(const TiXmlElement& element)
{
    int back = 1;
    if (element.QueryIntAttribute("dontGoBack", &back) == TIXML_SUCCESS)
    {
        dontGoBack = back != 0;
    }
    if (const char* length = element.Attribute("length"))
    {
        const char* comma = std::strchr(length, ',');
        if (!ReadLength(length, minLength) ||
            (comma != nullptr && !ReadLength(comma + 1, maxLength)))
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "rnd: line %d: path length \"%s\" is "
                                      "not one or two numbers within +-%d",
                                      element.Row(), length, MAX_PATH_LENGTH);
            return false;
        }
        if (comma == nullptr)
        {
            maxLength = minLength;
        }
    }
    return Rule::LoadFromXml(element);
}

}  // namespace rnd
