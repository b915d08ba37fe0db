#pragma once

#include "Orbnet/OrbnetObserver.h"

/// The friends component's observer: notes that a friend list arrived.
class CMatchingTavlinkFriendObserver : public OrbnetObserver
{
public:
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    /// Request 61 (the friend list) sets m_loaded.
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int, int) override {}

    bool m_loaded = false;
};

/// The observer of the online-message and leaderboard components; the game uses none of their
/// outcomes.
class CMatchingTavlinkMessageObserver : public OrbnetObserver
{
public:
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, const char*, int) override {}
    void OnRequestFailure(int, int) override {}
};
