#pragma once

/// The developer console's state.
class GSConsole
{
public:
    /// Opens the console over the current state, or closes it when open.
    static void Toggle() {}
};
