#pragma once

/// The game's glue to the online-services client; its one instance is
/// Singleton<COrbnetManager>::s_inst.
class COrbnetManager
{
public:
    /// Once a frame.
    void Update() {}

    /// Set before the glue is used with internet access.
    bool m_online = false;
};
