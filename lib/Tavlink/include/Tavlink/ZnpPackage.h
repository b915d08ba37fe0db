#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The cross-promotion protocol's version, sent with every catalogue request and report.
inline constexpr char ZNP_VERSION[] = "1.5.0";

/// The cross-promotion language codes by index; indices outside 0 to 7 read as 0.
[[nodiscard]] const char* ZnpLanguageCode(int language);

/// text with every occurrence of name replaced by value, left to right.
[[nodiscard]] std::string ZnpReplaceAll(std::string text, std::string_view name,
                                        std::string_view value);

/// The lists of a catalogue package's header and where their scans end.
struct ZnpPackageLists
{
    std::vector<std::string> design;
    std::vector<std::string> pages;
    std::vector<std::string> paid;
    std::vector<std::string> free;
};

/// The longest entry of each list: page and design-file names, game codes.
inline constexpr std::size_t ZNP_NAME_CHARS = 255;
inline constexpr std::size_t ZNP_CODE_CHARS = 7;

/// Reads one list of a package's header from start: an entry begins after two separators in a
/// row and runs to the next separator or line feed; four separators in a row end the list (the
/// next scan starts at the fourth), and so does a line feed (the next scan starts after it and
/// any line ends that follow). The entries read go into entries, all of them (the caller drops
/// the last). An entry longer than maxChars makes the list unusable: false, entries emptied.
/// The position where the next list's scan starts is stored in next either way.
[[nodiscard]] bool ZnpReadList(std::string_view text, std::size_t start, char separator,
                               std::size_t maxChars, std::vector<std::string>& entries,
                               std::size_t& next);

/// The page, paid and free lists of a package from the application's bundle (all from the start
/// of the text, each after the last); false (one log line naming the package) when one is
/// unusable.
[[nodiscard]] bool ZnpReadBundleLists(std::string_view text, const char* packageName,
                                      ZnpPackageLists& lists);
/// The lists of the promotion server's reply: the design list after the version line (when the
/// reply does not start with ';'), then the page list from the first ';', the paid and the free
/// lists; false (one log line) when one is unusable.
[[nodiscard]] bool ZnpReadReplyLists(std::string_view text, ZnpPackageLists& lists);

/// The catalogue version a bundle package ends with: the text after its last '=' up to a line
/// feed, a byte 0x0E or the end, at most 23 characters; "" when there is none.
[[nodiscard]] std::string ZnpBundleVersion(std::string_view text);
/// The new catalogue version of a reply (its first line, at most 255 characters); "" when the
/// reply starts with ';' (no new design).
[[nodiscard]] std::string ZnpReplyVersion(std::string_view text);

/// The sections of text between its "<SEPARATOR>" marks that are pages: the first section is the
/// header and the last is dropped.
[[nodiscard]] std::vector<std::string> ZnpPages(std::string_view text);

/// The device values written into the catalogue's pages and requests.
struct ZnpDeviceValues
{
    std::string gameCode;
    std::string language;
    std::string country;
    std::string device;
    std::string firmware;
    std::string udid;
};

/// A bundle package made into pages' text: every "RES/" (unless in the last five characters)
/// gets the bundle's html folder and '/' before it; before the last 80 characters "udid=T..."
/// gets the device's id and the protocol version, and "from=", "country=", "&d=" and "&f=" (the
/// last two not after a double quote) get the device's values.
[[nodiscard]] std::string ZnpBuildBundlePages(std::string_view text, std::string_view htmlFolder,
                                              const ZnpDeviceValues& values);
/// A reply made into pages' text: every "RE_/" (unless in the last five characters) becomes the
/// bundle's html folder, '/' and "RES/".
[[nodiscard]] std::string ZnpBuildReplyPages(std::string_view text, std::string_view htmlFolder);

/// The "bundle" value of the update request: the paid codes then the free ones, each list
/// without its last entry, as the server expects them.
[[nodiscard]] std::string ZnpBundleValue(const ZnpPackageLists& lists);

/// Whether name may name a file of the catalogue: not empty, no '/', not "." or "..", no
/// control byte.
[[nodiscard]] bool ZnpIsSafeFileName(std::string_view name);
