#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// An invisible layer over its whole parent that makes its children modal: clicks beside them
/// are used up and make their outlines blink, and the focus cannot leave the layer. It removes
/// itself with its last child and has no attributes, so GUI files write its children in its
/// place.
class CGUIModalScreen : public IGUIElement
{
public:
    /// parent is required; the layer covers it and follows its size.
    CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    /// Adds child and gives it the focus (null takes the focus from its holder).
    void addChild(IGUIElement* child) override;
    /// Removes child, and the layer itself once it has no children.
    void removeChild(IGUIElement* child) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    bool passToParent(const SEvent& event) const;

    /// Engine time (ms) of the last blocked click or focus change; the blink starts there.
    core::u32 m_mouseDownTimeMs = 0;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
