#pragma once
// The stored login, "profile.sav" in the save folder. The lobby and the social library both keep
// the player's login there and read and write it only through these two functions, so the file
// has one format and one rule: it holds a password, so it is written readable by its owner only
// and a file others may read is refused.

#include <cstddef>
#include <string>

inline constexpr char ORBNET_PROFILE_FILE[] = "profile.sav";
/// The file's first 32 bytes: this text and its terminating zero.
inline constexpr char ORBNET_PROFILE_HEADER[] = "_Tavlink_Profile_Head_V_0.0.0.1";
/// The user name and password fields: at most 15 characters and a zero each.
inline constexpr std::size_t ORBNET_PROFILE_TEXT_BYTES = 16;
/// Header, flag byte (1: the password is kept), user name, password.
inline constexpr std::size_t ORBNET_PROFILE_BYTES =
    sizeof(ORBNET_PROFILE_HEADER) + 1 + 2 * ORBNET_PROFILE_TEXT_BYTES;

/// One login as the file holds it. The destructor wipes both fields.
struct OrbnetProfile
{
    bool keepPassword = false;
    char userName[ORBNET_PROFILE_TEXT_BYTES] = {};
    char password[ORBNET_PROFILE_TEXT_BYTES] = {};

    OrbnetProfile() = default;
    OrbnetProfile(const OrbnetProfile&) = delete;
    OrbnetProfile& operator=(const OrbnetProfile&) = delete;
    ~OrbnetProfile();
};

/// Replaces the file at path whole (mode 0600, through a temporary file and a rename) with the
/// user name (cut to 15 characters) and, only when keepPassword is set, the password. False and
/// one log line when it cannot be written. Any thread.
[[nodiscard]] bool OrbnetWriteProfile(const std::string& path, const OrbnetProfile& profile);
/// Reads the file at path into profile (the password only when the file keeps it). False with
/// profile cleared when the file is missing, readable by others, or damaged (exactly
/// ORBNET_PROFILE_BYTES long, its header, a flag of 0 or 1 and zero-terminated fields, else
/// refused whole); each refusal logs one line naming the file and the reason. Any thread.
[[nodiscard]] bool OrbnetReadProfile(const std::string& path, OrbnetProfile& profile);
