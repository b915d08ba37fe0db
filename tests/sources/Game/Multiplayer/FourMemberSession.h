#pragma once

/// What a session's frame costs the host of a room of four, in microseconds per frame: the
/// state machine's update alone, and the whole online frame (packets in and out, the online
/// facade's update and the state machine's).
struct SessionFrameCost
{
    double sessionMicros = 0;
    double frameMicros = 0;
};

/// Four devices, each a process with a network namespace of its own on a bridge the call makes,
/// meet in one room over the local network: the host creates it and the three others find and
/// join it. Once all four are listed and the session has settled, the host measures its frames
/// into cost. 0 when every device's checks held, NAMESPACE_UNAVAILABLE when namespaces cannot
/// be made here, another value on a failure (the failed check is printed).
[[nodiscard]] int MeasureFourMemberSession(SessionFrameCost& cost);
