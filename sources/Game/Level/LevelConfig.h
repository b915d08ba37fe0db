#pragma once

#include "Core/ObjectManager/ObjectBase.h"

#include <string>

/// The level's settings object; its InitPost runs as soon as the level file has configured it.
class LevelConfig : public ObjectBase
{
public:
    LevelConfig() : ObjectBase(GO_LEVEL_CONFIG) {}
    /// The running level forgets these settings when they are the ones installed.
    ~LevelConfig() override;

    /// Installs the settings in the running level (when there is one).
    void InitPost() override;

    /// "scriptFile": the readable source of the level's own script set ("....pyscript"), whose
    /// compiled files the level loads; empty for none.
    std::string m_scriptFile;

    /// "clear_color": the red, green and blue components the screen is cleared to, 0 to 255.
    float m_clearColor[3] = {0.0f, 0.0f, 0.0f};

protected:
    void DeclareProperties() override;
};
