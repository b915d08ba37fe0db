#pragma once

/// The level's settings object.
class LevelConfig
{
public:
    /// "clear_color": the red, green and blue components the screen is cleared to, 0 to 255.
    float m_clearColor[3] = {0.0f, 0.0f, 0.0f};
};
