// The engine's view asks its layer for the GL context, the drawable and the clipboard; the
// platform's view surface offers them under the same names, and this layer hands the calls on.
#include "ferrix/PlatformGLLayer.h"

#include "ferrix/IClipboard.h"

#include "platform/GLView.h"

namespace ferrix
{
namespace
{

class CPlatformClipboard : public IClipboard
{
public:
    explicit CPlatformClipboard(platform::SdlClipboard& clipboard) : m_clipboard(clipboard) {}

    void setText(const char* text) override { m_clipboard.setText(text); }
    const char* getText() override { return m_clipboard.getText(); }

private:
    platform::SdlClipboard& m_clipboard;
};

class CPlatformGLLayer : public IGLLayer
{
public:
    explicit CPlatformGLLayer(platform::GLView& view) : m_view(view)
    {
        if (platform::SdlClipboard* clipboard = view.getClipboard(); clipboard != nullptr)
            m_clipboard = std::make_unique<CPlatformClipboard>(*clipboard);
    }

    int getContextAPI() const override { return m_view.getContextAPI(); }
    bool setCurrentContext() override { return m_view.setCurrentContext(); }
    void* getProcAddress(const char* name) const override { return m_view.getProcAddress(name); }
    float getScreenScale() const override { return m_view.getScreenScale(); }
    void setContentScaleFactor(float scale) override { m_view.setContentScaleFactor(scale); }
    void getDrawableSize(int& widthPx, int& heightPx) const override
    {
        m_view.getDrawableSize(widthPx, heightPx);
    }
    bool presentRenderbuffer(unsigned int renderbuffer) override
    {
        return m_view.presentRenderbuffer(renderbuffer);
    }
    IClipboard* getClipboard() override { return m_clipboard.get(); }

private:
    platform::GLView& m_view;
    std::unique_ptr<CPlatformClipboard> m_clipboard;
};

}  // namespace

std::unique_ptr<IGLLayer> createPlatformGLLayer(platform::GLView& view)
{
    return std::make_unique<CPlatformGLLayer>(view);
}

}  // namespace ferrix
