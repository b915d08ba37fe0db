#pragma once

#include "Game/Scripts/ScriptCmdImpl.h"

/// The dialogue, tutorial and message-queue commands: they put HUD messages into the program's
/// message queues, take them off and empty the queues, and gate one-time tutorials through the
/// settings' tutorial flags. StartDialog and StartDialogID add nothing in skip mode; the others
/// act the same in every mode. Only WaitDialog holds its script: while the dialogue queue is
/// not empty. A tutorial id outside the settings' flags is logged and does nothing.
class Script_MessageCmd : public ScriptCmdImpl
{
public:
    /// A StartDialog of style 3 makes the command, and so its script, local to this device.
    void Init() override;
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;
};
