#include "Tavlink/SocialNetworkClient.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

constexpr std::size_t CREDENTIAL_LENGTH = 32;
constexpr std::size_t MAX_LINE_BYTES = 256;
/// The configuration holds two short lines; anything larger is not one.
constexpr std::uintmax_t MAX_FILE_BYTES = 4096;

bool IsCredential(const std::string& value)
{
    return value.size() == CREDENTIAL_LENGTH &&
           std::all_of(value.begin(), value.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

class UnavailableSocialNetwork : public SocialNetworkClient
{
public:
    std::unique_ptr<SocialNetworkSession> MakeSession(const SocialNetworkCredentials&,
                                                      SocialNetworkSessionDelegate&) override
    {
        std::fprintf(stderr, "social network: not available on this platform\n");
        return nullptr;
    }
};

}  // namespace

bool SocialNetworkCredentialsValid(const SocialNetworkCredentials& credentials)
{
    return IsCredential(credentials.apiKey) && IsCredential(credentials.apiSecret);
}

bool LoadSocialNetworkCredentials(const std::string& path, SocialNetworkCredentials& out)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path);
    if (error || !file)
    {
        std::fprintf(stderr, "social network: %s cannot be read\n", path.c_str());
        return false;
    }
    if (size > MAX_FILE_BYTES)
    {
        std::fprintf(stderr, "social network: %s: the file is larger than %ju bytes\n",
                     path.c_str(), MAX_FILE_BYTES);
        return false;
    }
    SocialNetworkCredentials read;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.size() > MAX_LINE_BYTES)
        {
            std::fprintf(stderr, "social network: %s: a line is too long\n", path.c_str());
            return false;
        }
        const std::size_t equals = line.find('=');
        const std::string name = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (name == "api_key")
        {
            read.apiKey = value;
        }
        else if (name == "api_secret")
        {
            read.apiSecret = value;
        }
    }
    for (const auto& [field, value] :
         {std::pair{"api_key", &read.apiKey}, std::pair{"api_secret", &read.apiSecret}})
    {
        if (!IsCredential(*value))
        {
            std::fprintf(stderr, "social network: %s: %s is not 32 lowercase hex digits\n",
                         path.c_str(), field);
            return false;
        }
    }
    out = std::move(read);
    return true;
}

std::unique_ptr<SocialNetworkClient> CreateUnavailableSocialNetwork()
{
    return std::make_unique<UnavailableSocialNetwork>();
}
