#pragma once

#include "ferrix/FerrixGLView.h"

#include <string>
#include <vector>

namespace testing_support
{

/// A view over an already current headless context (it makes no framebuffer of its own):
/// records what the device asks of it.
class RecordingHeadlessView : public ferrix::FerrixGLView
{
public:
    RecordingHeadlessView(int widthPx, int heightPx) : m_width(widthPx), m_height(heightPx) {}
    bool createFrameBuffer() override
    {
        calls.push_back("create");
        return true;
    }
    int backingWidth() const override { return m_width; }
    int backingHeight() const override { return m_height; }
    void flush() override { calls.push_back("flush"); }

    std::vector<std::string> calls;

private:
    int m_width;
    int m_height;
};

}  // namespace testing_support
