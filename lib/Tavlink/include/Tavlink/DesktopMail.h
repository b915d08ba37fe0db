#pragma once

#include <string>
#include <vector>

/// A composed mail for the desktop's mail program.
struct DesktopMailMessage
{
    std::vector<std::string> addresses;
    std::string subject;
    std::string body;
};

/// The desktop's mail program ("xdg-email"), which opens the player's own mail client with a
/// mail filled in.
class DesktopMail
{
public:
    /// The program's full path when it is on searchPath (a PATH list); "" when it is not.
    [[nodiscard]] static std::string Find(const std::string& searchPath);
    /// Starts program with the mail as its arguments (no shell) and waits for it to hand the mail
    /// over; false (logged) when it cannot start or ends with a failure. Any thread but the main
    /// one: it waits for the program.
    [[nodiscard]] static bool Hand(const std::string& program, const DesktopMailMessage& mail);
};
