#pragma once

#include "ferrix/gui/IGUICheckBox.h"

namespace ferrix::gui
{

/// A sunken square at the left edge with the caption beside it; the release of a press on it,
/// or of space or return, toggles it and posts checkBoxChanged to the parent.
class CGUICheckBox : public IGUICheckBox
{
public:
    /// A tab stop with the next free tab order.
    CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                 const core::rect<core::s32>& rectangle);

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setChecked(bool checked) override { m_checked = checked; }
    bool isChecked() const override { return m_checked; }

private:
    bool onMouse(const SEvent& event);
    bool onKey(const SEvent& event);
    /// Flips the state and tells the parent; without a parent nothing changes.
    void toggle();

    bool m_pressed = false;
    bool m_checked;
    /// Engine time (ms) of the last pointer press; the check icon animates from there.
    core::u32 m_pressTimeMs = 0;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
