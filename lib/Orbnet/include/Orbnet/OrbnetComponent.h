#pragma once

#include <string>

class OrbnetObserver;

/// The base of every online-service component: the observer, the game id and the user id.
class OrbnetComponent
{
public:
    OrbnetComponent() = default;
    virtual ~OrbnetComponent() = default;
    OrbnetComponent(const OrbnetComponent&) = delete;
    OrbnetComponent& operator=(const OrbnetComponent&) = delete;

    /// Advances the component; call once a frame on the main thread.
    virtual void Update() = 0;

    /// Sets the one observer (not owned; must outlive the component), replacing the previous.
    void RegisterObserver(OrbnetObserver* observer) { m_observer = observer; }
    [[nodiscard]] int GetQGI() const { return m_qgi; }
    /// The user id text, or null when none is set.
    [[nodiscard]] const char* GetUID() const { return m_hasUid ? m_uid.c_str() : nullptr; }
    /// Replaces the user id with a copy (null clears it).
    void SetUID(const char* uid)
    {
        m_hasUid = uid != nullptr;
        m_uid = uid != nullptr ? uid : "";
    }

protected:
    OrbnetObserver* m_observer = nullptr;
    int m_qgi = 0;
    std::string m_uid;
    bool m_hasUid = false;
};
