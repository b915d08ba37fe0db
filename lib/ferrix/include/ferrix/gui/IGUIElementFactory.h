#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/gui/EGUIElementTypes.h"

namespace ferrix::gui
{

class IGUIElement;

/// Creates GUI elements by type or GUI-file type name under a parent (null: the root); the
/// parent holds each new element, the returned pointer is not held. Main thread only.
class IGUIElementFactory : public IReferenceCounted
{
public:
    /// The new element, or null for a type this factory does not make.
    virtual IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) = 0;
    /// The new element, or null for an unknown name (names are case-sensitive).
    virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;
    virtual core::s32 getCreatableGUIElementTypeCount() const = 0;
    /// The index-th type, EGUIET_ELEMENT out of range.
    virtual EGUI_ELEMENT_TYPE getCreateableGUIElementType(core::s32 index) const = 0;
    /// The index-th type's name, null out of range.
    virtual const char* getCreateableGUIElementTypeName(core::s32 index) const = 0;
    /// The name of type, null for one this factory does not make.
    virtual const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const = 0;
};

}  // namespace ferrix::gui
