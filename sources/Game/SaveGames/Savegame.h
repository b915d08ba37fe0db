#pragma once

/// A save file written through the deferred job queue.
class Savegame
{
public:
    /// One step of the queued save jobs; once a frame.
    static void UpdateJobs() {}
};
