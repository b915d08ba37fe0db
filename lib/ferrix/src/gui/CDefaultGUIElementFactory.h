#pragma once

#include "ferrix/gui/IGUIElementFactory.h"

namespace ferrix::gui
{

class IGUIEnvironment;

/// The factory every environment registers first: the named element types through the
/// environment's add operations with default arguments. Types whose elements the engine does
/// not have yet give null and a log line.
class CDefaultGUIElementFactory : public IGUIElementFactory
{
public:
    /// environment is not held (it owns the factory).
    explicit CDefaultGUIElementFactory(IGUIEnvironment* environment) : m_environment(environment) {}

    IGUIElement* addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent = nullptr) override;
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) override;
    core::s32 getCreatableGUIElementTypeCount() const override { return EGUIET_WINDOW + 1; }
    EGUI_ELEMENT_TYPE getCreateableGUIElementType(core::s32 index) const override;
    const char* getCreateableGUIElementTypeName(core::s32 index) const override;
    const char* getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const override;

private:
    IGUIEnvironment* m_environment;
};

}  // namespace ferrix::gui
