#include "zell/HandlableContainer.h"

#include "zell/Handlable.h"

namespace zell
{

void HandlableContainer::Merge(const HandlableContainer& other)
{
    for (const auto& [id, object] : other)
    {
        if (object != nullptr)
        {
            (*this)[id] = object;
        }
    }
}

void HandlableContainer::Clear()
{
    for (auto& entry : *this)
    {
        ZellDelete(entry.second);
    }
    clear();
}

}  // namespace zell
