#pragma once

/// A mutex placeholder that excludes nothing: code using it must run on one thread.
class CMutex
{
public:
    CMutex() {}
    ~CMutex() {}
};

/// The allocator's mutex placeholder.
extern CMutex s_mem_mutex;
