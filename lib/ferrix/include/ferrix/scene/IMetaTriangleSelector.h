#pragma once

#include "ferrix/scene/ITriangleSelector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// A selector that answers for the selectors it holds: its count is their sum and every query
/// asks each held selector in the order added, giving each the room the earlier ones left in
/// the caller's array. Usable wherever one selector is, e.g. by the collision manager for a
/// whole zone. Main thread only.
class IMetaTriangleSelector : public ITriangleSelector
{
public:
    /// Holds one more reference to selector and asks it after the others. False (logged) for a
    /// null selector or one that holds this selector, which would make queries endless.
    [[nodiscard]] virtual bool addTriangleSelector(
        const boost::intrusive_ptr<ITriangleSelector>& selector) = 0;
    /// Drops the first entry of selector; false when it is not held.
    virtual bool removeTriangleSelector(const ITriangleSelector* selector) = 0;
    /// Drops every held selector.
    virtual void removeAllTriangleSelectors() = 0;
    /// The number of held selectors.
    virtual core::u32 getTriangleSelectorCount() const = 0;
    /// True when selector is held here or by a held meta selector, at any depth.
    virtual bool holds(const ITriangleSelector* selector) const = 0;
};

/// An empty meta selector. Never null.
boost::intrusive_ptr<IMetaTriangleSelector> createMetaTriangleSelector();

}  // namespace ferrix::scene
