#pragma once

namespace zell
{

/// A source of monotonic time in seconds; tests install their own to be deterministic.
using ZellClockFunc = double (*)();

/// Seconds of the engine clock: the host's monotonic clock unless a source was installed. Any
/// thread.
double _GetTime();

/// Replaces the source behind _GetTime; null restores the monotonic clock. Install it before
/// the engine's threads start.
void SetZellClock(ZellClockFunc clock);

}  // namespace zell
