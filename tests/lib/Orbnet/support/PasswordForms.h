#pragma once

#include "Orbnet/OrbnetPort.h"
#include "Orbnet/SSEncDec.h"
#include "support/MemoryCopies.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support
{

/// The forms of a password a request may hold: the text itself, and the request encoder's
/// characters for it at each of the three places a byte may take in the encoder's three-byte
/// groups (only the whole groups, whose characters depend on the password alone), in arrays of
/// the object's own, so a search of the heap does not find them. Encoded forms under MIN_FORM
/// characters are left empty: chance matches them.
struct PasswordForms
{
    static constexpr std::size_t MIN_FORM = 12;
    std::array<std::array<char, 64>, 4> forms{};

    PasswordForms(std::string_view password, const std::string& alphabet)
    {
        const auto keep = [](std::array<char, 64>& form, std::string_view text, std::size_t least)
        {
            if (text.size() >= least && text.size() < form.size())
            {
                std::copy(text.begin(), text.end(), form.begin());
            }
        };
        keep(forms[0], password, 1);
        for (std::size_t skip = 0; skip < 3 && skip < password.size(); ++skip)
        {
            const std::string_view whole = password.substr(skip, (password.size() - skip) / 3 * 3);
            std::string encoded = SSEncDec_String2Blob(whole, alphabet);
            // Four characters a group; what the encoder adds after the last group is not kept.
            keep(forms[skip + 1], std::string_view(encoded).substr(0, whole.size() / 3 * 4),
                 MIN_FORM);
            OB_API_WIPE(encoded);
        }
    }

    /// The regions of this process's heap holding any of the forms, once per copy.
    [[nodiscard]] std::vector<std::string> CopiesInMemory() const
    {
        std::vector<std::string> copies;
        for (const std::array<char, 64>& form : forms)
        {
            if (form[0] != '\0')
            {
                const std::vector<std::string> found = testing_support::CopiesInMemory(form.data());
                copies.insert(copies.end(), found.begin(), found.end());
            }
        }
        return copies;
    }
};

}  // namespace testing_support
