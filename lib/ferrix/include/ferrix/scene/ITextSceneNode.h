#pragma once

#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/SColor.h"

namespace ferrix::scene
{

/// Something that shows a wide-character text in a colour.
class IText
{
public:
    virtual ~IText() = default;
    /// Replaces the text with a copy of text (not null).
    virtual void setText(const wchar_t* text) = 0;
    virtual void setTextColor(video::SColor color) = 0;
};

/// A node drawing a text centred on the screen pixel that shows its position. Created with one
/// reference held by the creator. Main thread only.
class ITextSceneNode : public IText, public ISceneNode
{
public:
    using ISceneNode::ISceneNode;
};

}  // namespace ferrix::scene
