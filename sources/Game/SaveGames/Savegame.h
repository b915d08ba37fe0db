#pragma once

/// A save file written through the deferred job queue.
class Savegame
{
public:
    /// One step of the queued save jobs; once a frame.
    static void UpdateJobs() {}
    /// Completes the pending jobs of fileName at once; null completes every pending job.
    static void FlushJobs(const char* fileName)
    {
        (void)fileName;
        ++s_flushCount;
    }

    /// FlushJobs calls so far.
    inline static int s_flushCount = 0;
};
