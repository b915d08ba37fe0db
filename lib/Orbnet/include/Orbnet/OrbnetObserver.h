#pragma once

/// Receives the outcome of every request of the component it is registered with; each call
/// happens inside the component's Update or inside a send it refuses.
class OrbnetObserver
{
public:
    /// The connection failed, or the reply was empty or broke the reply grammar.
    virtual void OnNetworkError() = 0;
    /// A GET request got no complete reply within the time-out.
    virtual void OnRequestTimeout(int functionId) = 0;
    /// The reply said success; data (NUL-terminated, length bytes, may be null) is the part of
    /// the body the component did not read, owned by the component until its next request.
    virtual void OnRequestSuccess(int functionId, const char* data, int length) = 0;
    /// The reply said error with code, or the component refused the request (-100) or found a
    /// success reply without its required fields (40).
    virtual void OnRequestFailure(int functionId, int code) = 0;
    virtual void OnDownloadError(int) {}

protected:
    ~OrbnetObserver() = default;
};
