#pragma once

#include <string>

/// The game's id that a push notification must name to invite the player.
constexpr int INVITING_GAME_ID = 22347;

/// What a push notification that invites the player carries.
struct PushInvitation
{
    /// The inviting player's name, at most 31 bytes (longer names are cut on a character
    /// boundary).
    std::string userName;
    /// The text under "aps" / "alert" / "body", empty when absent.
    std::string alertBody;
};

/// Checks a push payload given as JSON text. With launch set, the text is the launch options
/// and the payload is their "remoteNotification" entry; otherwise the text is the payload. True
/// when "type" is "play" and the integer value of "fromQGI" is 22347; then out holds the user
/// name and the alert text. False for empty or malformed text and every other payload.
[[nodiscard]] bool loadPushNotifyOptions(const std::string& json, bool launch, PushInvitation& out);

/// The notification payload of launch options given as JSON text (their "remoteNotification"
/// entry) as JSON text; empty when the text is malformed or has none.
[[nodiscard]] std::string RemoteNotificationOf(const std::string& launchJson);

/// Reads a whole file into text; false (logged) when it cannot be read.
[[nodiscard]] bool ReadLaunchPayloadFile(const std::string& path, std::string& text);
