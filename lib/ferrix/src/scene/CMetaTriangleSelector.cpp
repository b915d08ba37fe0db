#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/IMetaTriangleSelector.h"

#include <algorithm>
#include <vector>

namespace ferrix::scene
{

namespace
{

class CMetaTriangleSelector final : public IMetaTriangleSelector
{
public:
    core::s32 getTriangleCount() const override
    {
        core::s32 count = 0;
        for (const auto& selector : Selectors)
        {
            count += selector->getTriangleCount();
        }
        return count;
    }

    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::matrix4* transform) const override
    {
        forEach(triangles, arraySize, outTriangleCount,
                [transform](const ITriangleSelector& s, core::triangle3df* out, core::s32 room,
                            core::s32& written) { s.getTriangles(out, room, written, transform); });
    }

    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::aabbox3df& box,
                      const core::matrix4* transform) const override
    {
        forEach(triangles, arraySize, outTriangleCount,
                [&box, transform](const ITriangleSelector& s, core::triangle3df* out,
                                  core::s32 room, core::s32& written)
                { s.getTriangles(out, room, written, box, transform); });
    }

    void getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                      core::s32& outTriangleCount, const core::line3df& line,
                      const core::matrix4* transform) const override
    {
        forEach(triangles, arraySize, outTriangleCount,
                [&line, transform](const ITriangleSelector& s, core::triangle3df* out,
                                   core::s32 room, core::s32& written)
                { s.getTriangles(out, room, written, line, transform); });
    }

    bool addTriangleSelector(const boost::intrusive_ptr<ITriangleSelector>& selector) override
    {
        if (!selector)
        {
            os::Printer::log("meta triangle selector: refusing a null selector", ELL_ERROR);
            return false;
        }
        const auto* meta = dynamic_cast<const IMetaTriangleSelector*>(selector.get());
        if (selector.get() == this || (meta != nullptr && meta->holds(this)))
        {
            os::Printer::log("meta triangle selector: refusing a selector that holds it",
                             ELL_ERROR);
            return false;
        }
        Selectors.push_back(selector);
        return true;
    }

    bool removeTriangleSelector(const ITriangleSelector* selector) override
    {
        const auto it = std::find_if(Selectors.begin(), Selectors.end(),
                                     [selector](const auto& held) { return held == selector; });
        if (it == Selectors.end())
        {
            return false;
        }
        Selectors.erase(it);
        return true;
    }

    void removeAllTriangleSelectors() override { Selectors.clear(); }

    core::u32 getTriangleSelectorCount() const override
    {
        return static_cast<core::u32>(Selectors.size());
    }

    bool holds(const ITriangleSelector* selector) const override
    {
        return std::any_of(
            Selectors.begin(), Selectors.end(),
            [selector](const auto& held)
            {
                const auto* meta = dynamic_cast<const IMetaTriangleSelector*>(held.get());
                return held == selector || (meta != nullptr && meta->holds(selector));
            });
    }

private:
    /// Runs query on every held selector with the room still left in the caller's array.
    template <class Query>
    void forEach(core::triangle3df* triangles, core::s32 arraySize, core::s32& outTriangleCount,
                 const Query& query) const
    {
        outTriangleCount = 0;
        if (triangles == nullptr || arraySize <= 0)
        {
            return;
        }
        for (const auto& selector : Selectors)
        {
            const core::s32 room = arraySize - outTriangleCount;
            if (room <= 0)
            {
                break;
            }
            core::s32 written = 0;
            query(*selector, triangles + outTriangleCount, room, written);
            outTriangleCount += std::clamp(written, 0, room);
        }
    }

    std::vector<boost::intrusive_ptr<ITriangleSelector>> Selectors;
};

}  // namespace

boost::intrusive_ptr<IMetaTriangleSelector> createMetaTriangleSelector()
{
    return adopt<IMetaTriangleSelector>(new (memory::EMH_DEFAULT) CMetaTriangleSelector());
}

}  // namespace ferrix::scene
