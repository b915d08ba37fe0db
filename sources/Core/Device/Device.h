#pragma once

#include <cstddef>

class IDevicePlatform;

/// The game's questions about the hardware and the system. Static, main thread.
class Device
{
public:
    /// Model codes of GetModel.
    enum
    {
        MODEL_UNKNOWN = -1,
        MODEL_SIMULATOR = 0,
        MODEL_IPOD_TOUCH = 1,
        MODEL_IPHONE_1_1 = 2,
        MODEL_IPHONE_1_2 = 3,
        MODEL_IPHONE_2_1 = 4,
        MODEL_IPHONE_3_1 = 5,
        MODEL_IPAD_1_1 = 6
    };

    /// Replaces the system source and forgets the cached model; null restores the stand-in of
    /// this platform (a desktop: unknown model, no high-resolution mode, no driver, system version
    /// "4.3", no Game Center, no Bluetooth, the language of the locale). Not owned.
    static void SetPlatform(const IDevicePlatform* platform);

    /// The model code; an unknown machine is looked up again on every call.
    static int GetModel();
    /// True when the screen's current mode has a longer side of at least 960 pixels and a side
    /// ratio of exactly 1.5.
    static bool IsIphoneHighRez();
    /// True when the running driver is of the fixed-function family (type bits 0x07).
    static bool IsFixedPipeline();
    /// True when the running driver is of the programmable family (type bits 0x78).
    static bool IsHighPerformance();
    /// True unless the system version is numerically below version (dotted parts, so 4.10 is
    /// above 4.9); a null version counts as "0".
    static bool IsiOSVersionSupported(const char* version);
    /// True when Game Center can be offered.
    static bool IsGameCenterSupported();
    /// True when Bluetooth play can be offered.
    static bool IsBluetoothSupported();

    /// Numeric comparison of dotted versions: negative, 0 or positive as a is below, equal to or
    /// above b. Missing parts count as 0; anything after a part's digits is ignored.
    static int CompareVersions(const char* a, const char* b);

    /// The cached model code, -1 while not known.
    static int m_model;
};

/// Copies the user's first preferred language code ("en", "fr", "zh-Hans") into buffer with its
/// terminator, cut to fit bufferSize (nothing when buffer is null or bufferSize is 0).
void GetDeviceLanguage(char* buffer, std::size_t bufferSize);

/// The same into an array, bounded by its size.
template <std::size_t N>
void GetDeviceLanguage(char (&buffer)[N])
{
    GetDeviceLanguage(buffer, N);
}
