#pragma once

#include <cstdint>

/// The game's glue to the online-services client; its one instance is
/// Singleton<COrbnetManager>::s_inst. No client exists yet: Init only notes the request and no
/// score is ever uploaded.
class COrbnetManager
{
public:
    /// Once a frame.
    void Update() {}
    /// Creates the login, leaderboard and server-configuration components.
    void Init() { ++m_initCount; }
    /// True when score was queued for upload (positive, not below the best, logged in).
    bool UploadMyScore(std::int32_t score)
    {
        (void)score;
        return false;
    }

    /// Set before the glue is used with internet access.
    bool m_online = false;
    std::int32_t m_initCount = 0;
};
