#include "Tavlink/ZnpFetch.h"

#include "Orbnet/OrbnetClock.h"
#include "Orbnet/OrbnetHttp.h"

#include <chrono>
#include <thread>

namespace
{

constexpr auto STEP_PAUSE = std::chrono::milliseconds(2);

}  // namespace

ZnpReply ZnpFetch(const std::string& url, const std::string* postBody, const ZnpFetchTime& time)
{
    OrbnetSettings settings;
    settings.limits.maxBodyBytes = ZNP_MAX_REPLY_BYTES;
    settings.limits.maxChunkBytes = ZNP_MAX_REPLY_BYTES;
    settings.timeOutPosts = true;
    settings.maxGetRequestBytes = 4096;
    OrbnetHttp http(nullptr, settings);
    const std::size_t question = url.find('?');
    const std::string address = url.substr(0, question);
    const std::string query = question == std::string::npos ? "" : url.substr(question + 1);
    const bool sent = postBody != nullptr ? http.sendByPost(url.c_str(), postBody->c_str())
                                          : http.sendByGetWithNoVer(address.c_str(), query.c_str());
    ZnpReply reply;
    if (!sent)
    {
        return reply;
    }
    const std::uint64_t startMs = time.startMs.value_or(OrbnetNowMs(time.clock));
    while (http.IsInProgress())
    {
        if (OrbnetElapsedMs(startMs, OrbnetNowMs(time.clock)) >= time.timeoutMs ||
            (time.keepGoing != nullptr && !time.keepGoing->load()))
        {
            http.Cancel();
            return reply;
        }
        http.UpdateRequest();
        std::this_thread::sleep_for(STEP_PAUSE);
    }
    const char* body = http.GetResponse();
    if (http.IsErrorOccurred() || body == nullptr)
    {
        return reply;
    }
    reply.received = true;
    reply.status = http.GetStatusCode();
    reply.body.assign(body, http.GetResponseLen());
    return reply;
}
