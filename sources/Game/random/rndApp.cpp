// The generator object: its seeded sequence, the rule file's top level (settings, block list,
// lists and room pools) and the budget that bounds one generation. Room pools draw their shares
// from the seeded sequence at the start of each generation, so that every player of an online
// game, who shares the seed, builds the same level.
#include "Game/random/rndApp.h"

#include "Game/Level/LevelConfig.h"
#include "Game/random/rndTile.h"
#include "Utils/IStreamBase.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace rnd
{

namespace
{

constexpr std::uint64_t LCG_MULTIPLIER = 279470273u;
constexpr std::uint64_t LCG_MODULUS = 4294967291u;
constexpr std::int32_t HASH_START = 5381;
constexpr std::int32_t HASH_FACTOR = 33;
/// Rule files without a folder are read from here.
constexpr const char* RULE_FOLDER = "data/scene/";
constexpr const char* BLOCK_LIST = "/mgx/mgxlist.txt";

}  // namespace

// ---- Lists and pools ----

void ListRule::Replace(const ListElem& elem)
{
    if (!replacement)
    {
        elements.push_back(elem);
    }
}

void ListRule::Take(const ListElem& elem)
{
    if (replacement)
    {
        return;
    }
    const auto used =
        std::find_if(elements.begin(), elements.end(),
                     [&elem](const ListElem& e)
                     { return e.gameplay == elem.gameplay && e.mBlockName == elem.mBlockName; });
    if (used != elements.end())
    {
        elements.erase(used);
    }
}

bool RoomPool::IsFeasible() const
{
    std::int64_t minima = 0;
    std::int64_t maxima = 0;
    for (const RPElem& share : elements)
    {
        minima += share.min;
        maxima += share.max;
    }
    return minima <= size && size <= maxima;
}

bool RoomPool::ComputeSizeOfRules()
{
    if (!IsFeasible())
    {
        return false;
    }
    std::int64_t remaining = size;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        elements[i].count = elements[i].min;
        remaining -= elements[i].min;
        if (elements[i].count < elements[i].max)
        {
            open.push_back(i);
        }
    }
    // Feasible: the open shares can take every remaining step.
    for (; remaining > 0 && !open.empty(); --remaining)
    {
        const std::size_t k = mApp(static_cast<std::uint32_t>(open.size()));
        RPElem& share = elements[open[k]];
        if (++share.count >= share.max)
        {
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return true;
}

// ---- The generator ----

RandomGenerator::RandomGenerator(FileOpener opener) : m_rootRule(*this), m_opener(opener)
{
    const MemoryContext booked(MemoryContext::RANDOM_MAP);
    m_levelConfig = std::make_unique<LevelConfig>();
    m_levelConfig->SetThisClassName("LevelConfig");
    m_levelConfig->InitProperties();
    m_levelConfig->LoadDefaultProperties();
}

RandomGenerator::~RandomGenerator()
{
    Reset();
}

void RandomGenerator::Reset()
{
    if (m_rootTile != nullptr)
    {
        m_rootTile->Dismantle();
        m_rootTile.reset();
    }
    UnloadRules();
    m_roomPools.clear();
}

void RandomGenerator::UnloadRules()
{
    m_lists.clear();
    m_rootRule.Unload();
    m_rootRule.children.clear();
    m_blocks.clear();
}

std::uint32_t RandomGenerator::operator()(std::uint32_t n)
{
    m_state = static_cast<std::uint32_t>(
        ((static_cast<std::uint64_t>(m_state) + 1u) & 0xFFFFFFFFu) * LCG_MULTIPLIER % LCG_MODULUS);
    return m_state % std::max(n, 1u);
}

std::int32_t RandomGenerator::GetInt(std::int32_t a, std::int32_t b)
{
    if (a >= b)
    {
        return a;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<std::int32_t>(a + static_cast<std::int64_t>((*this)(span)));
}

std::int32_t RandomGenerator::Hash(const char* text)
{
    std::uint32_t h = HASH_START;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        h = h * HASH_FACTOR + *c;
    }
    return static_cast<std::int32_t>(h);
}

bool RandomGenerator::GetFiles(const std::string& path, std::vector<std::string>& lines) const
{
    std::unique_ptr<IStreamBase> file = m_opener != nullptr ? m_opener(path.c_str()) : nullptr;
    if (file == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: list %s not found", path.c_str());
        return false;
    }
    std::string text(file->size(), '\0');
    if (file->read(text.data(), file->size()) != text.size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: cannot read list %s", path.c_str());
        return false;
    }
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        // A CR before the LF belongs to the line end; a line ended by LF alone keeps its text.
        const std::size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(start, stop - start));
        start = next;
    }
    return true;
}

ListRule* RandomGenerator::GetList(const std::string& name) const
{
    const std::string lowered = Lowered(name);
    const auto found = m_lists.find(lowered.c_str());
    return found != m_lists.end() ? found->second.get() : nullptr;
}

Block* RandomGenerator::GetBlock(const std::string& name) const
{
    const std::string lowered = Lowered(name);
    const auto found = m_blocks.find(lowered.c_str());
    return found != m_blocks.end() ? found->second.get() : nullptr;
}

bool RandomGenerator::SpendAttempt()
{
    if (m_budgetSpent)
    {
        return false;
    }
    ++m_attempts;
    const std::uint32_t elapsedMs = ferrix::os::Timer::getRealTime() - m_startMs;
    if (m_attempts > m_budget.attempts || elapsedMs > m_budget.milliseconds)
    {
        m_budgetSpent = true;
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "rnd: %s: generation of seed %u gave up "
                                  "after %u attempts and %u ms",
                                  m_ruleFileName.c_str(), m_seed, m_attempts - 1, elapsedMs);
        return false;
    }
    return true;
}

// ---- Rule file ----

bool RandomGenerator::LoadRuleFile(const char* path)
{
    const MemoryContext booked(MemoryContext::RANDOM_MAP);
    if (path == nullptr)
    {
        return false;
    }
    // A second rule file replaces the first: nothing of the first stays linked.
    Reset();
    const char* slash = std::strrchr(path, '/');
    const std::string fileName =
        slash != nullptr ? std::string(path) : RULE_FOLDER + std::string(path);
    m_ruleFileName = slash != nullptr ? slash + 1 : path;
    std::unique_ptr<IStreamBase> file = m_opener != nullptr ? m_opener(fileName.c_str()) : nullptr;
    if (file == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: rule file %s not found",
                                  fileName.c_str());
        return false;
    }
    TiXmlDocument document;
    if (!ReadXmlFile(*file, fileName, document))
    {
        return false;
    }
    const TiXmlNode* rulesNode = document.FirstChild("rules");
    const TiXmlElement* rules = rulesNode != nullptr ? rulesNode->ToElement() : nullptr;
    if (rules == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: %s has no rules element",
                                  fileName.c_str());
        return false;
    }
    m_levelConfig->LoadOverridesFromXML(rules);
    // The settings are read back by the level loader, which needs their type and a name.
    m_levelConfig->SetProperty("gametype", "LevelConfig");
    if (rules->Attribute("name") == nullptr)
    {
        m_levelConfig->SetProperty("name", "generated_levelconfig");
    }
    const char* target = rules->Attribute("target");
    const char* folder = rules->Attribute("folder");
    m_target = target != nullptr ? target : "";
    m_folder = folder != nullptr ? folder : "";
    LoadBlocks();
    LoadListRules(*rules);
    LoadRoomPools(*rules);
    const TiXmlNode* rootNode = rules->FirstChild("RootRule");
    const TiXmlElement* root = rootNode != nullptr ? rootNode->ToElement() : nullptr;
    if (root == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "rnd: %s has no RootRule element",
                                  fileName.c_str());
        return false;
    }
    const bool loaded = m_rootRule.LoadFromXml(*root);
    for (const std::unique_ptr<RoomPool>& pool : m_roomPools)
    {
        if (!pool->IsFeasible())
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "rnd: %s: a pool of %d steps cannot be "
                                      "shared within its paths' lengths",
                                      fileName.c_str(), pool->size);
        }
    }
    return loaded;
}

void RandomGenerator::LoadBlocks()
{
    std::vector<std::string> entries;
    if (!GetFiles(m_folder + BLOCK_LIST, entries))
    {
        return;
    }
    for (const std::string& entry : entries)
    {
        if (entry.find(".mgx") == std::string::npos)
        {
            continue;
        }
        std::unique_ptr<MgxBlock> block =
            MgxBlock::FromFilename(m_opener, m_folder, m_target, entry);
        if (block != nullptr && m_blocks.find(block->m_name.c_str()) == m_blocks.end())
        {
            const char* key = block->m_name.c_str();
            m_blocks.emplace(key, std::move(block));
        }
    }
    for (const auto& [name, block] : m_blocks)
    {
        block->LinkToOtherBlocks(m_blocks);
    }
}

void RandomGenerator::LoadListRules(const TiXmlElement& rules)
{
    for (const TiXmlElement* element = rules.FirstChildElement("list"); element != nullptr;
         element = element->NextSiblingElement("list"))
    {
        auto list = std::make_unique<ListRule>(*this);
        const char* name = element->Attribute("name");
        const char* replacement = element->Attribute("replacement");
        list->name = Lowered(name != nullptr ? name : "");
        list->replacement = replacement == nullptr || std::strcmp(replacement, "true") == 0;
        for (const TiXmlElement* item = element->FirstChildElement("elem"); item != nullptr;
             item = item->NextSiblingElement("elem"))
        {
            ListElem elem;
            elem.mOwner = list.get();
            const char* block = item->Attribute("name");
            const char* gameplay = item->Attribute("gameplay");
            const char* visual = item->Attribute("visual");
            elem.mBlockName = Lowered(block != nullptr ? block : "");
            elem.gameplay = gameplay != nullptr ? gameplay : "";
            elem.visual = visual != nullptr ? visual : "";
            if (item->QueryIntAttribute("chances", &elem.chances) != TIXML_SUCCESS)
            {
                elem.chances = 100;
            }
            if (!ValidBlock(elem.mBlockName))
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                          "rnd: line %d: list %s names no "
                                          "block %s",
                                          item->Row(), list->name.c_str(), elem.mBlockName.c_str());
            }
            list->elements.push_back(std::move(elem));
        }
        if (m_lists.find(list->name.c_str()) == m_lists.end())
        {
            const char* key = list->name.c_str();
            m_lists.emplace(key, std::move(list));
        }
    }
}

void RandomGenerator::LoadRoomPools(const TiXmlElement& rules)
{
    for (const TiXmlElement* element = rules.FirstChildElement("pool"); element != nullptr;
         element = element->NextSiblingElement("pool"))
    {
        auto pool = std::make_unique<RoomPool>(*this);
        if (element->QueryIntAttribute("size", &pool->size) != TIXML_SUCCESS || pool->size < 0 ||
            pool->size > RoomPool::MAX_SIZE)
        {
            ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                      "rnd: line %d: pool size is not a "
                                      "number from 0 to %d; the pool is left out",
                                      element->Row(), RoomPool::MAX_SIZE);
            continue;
        }
        for (const TiXmlElement* item = element->FirstChildElement("elem"); item != nullptr;
             item = item->NextSiblingElement("elem"))
        {
            RPElem share;
            share.pool = pool.get();
            const char* id = item->Attribute("id");
            const char* recursive = item->Attribute("recursive");
            share.id = id != nullptr ? Hash(id) : 0;
            share.recursive = recursive != nullptr && std::strcmp(recursive, "true") == 0;
            pool->elements.push_back(share);
        }
        m_roomPools.push_back(std::move(pool));
    }
}

// ---- Generation ----

bool RandomGenerator::Generate(std::uint32_t seed)
{
    const MemoryContext booked(MemoryContext::RANDOM_MAP);
    if (m_rootTile != nullptr)
    {
        m_rootTile->Dismantle();
        m_rootTile.reset();
    }
    m_map.Clear();
    m_state = seed;
    m_seed = seed;
    m_attempts = 0;
    m_budgetSpent = false;
    m_startMs = ferrix::os::Timer::getRealTime();
    for (const std::unique_ptr<RoomPool>& pool : m_roomPools)
    {
        (void)pool->ComputeSizeOfRules();
    }
    {
        RootRule::Impl root(m_rootRule);
        m_rootTile = root.Generate();
    }
    if (m_rootTile != nullptr && m_budgetSpent)
    {
        m_rootTile->Dismantle();
        m_rootTile.reset();
    }
    return m_rootTile != nullptr;
}

}  // namespace rnd
