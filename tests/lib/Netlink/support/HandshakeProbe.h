#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// What a device without a member id sees of a server's handshake when it speaks it by hand.

/// The control message of a join request of a device without a member id, whose dial drew
/// secret (its initiator key too).
[[nodiscard]] std::string JoinRequestPayload(std::uint64_t secret);
/// The control message finalising, as memberId, the join whose dial drew secret.
[[nodiscard]] std::string FinalizePayload(int memberId, std::uint64_t secret);
/// The whole frame of a control message: the frame header and the payload.
[[nodiscard]] std::string ConnectionFrame(const std::string& payload);

/// The responses of one dial.
struct tResponses
{
    int m_count = 0;
    /// The member id the latest response gave the dial.
    int m_memberId = -1;
};

/// The handshake responses that reach the UDP sockets within ms, by the secret they carry,
/// with the time (from the call) of the last one in lastMs (-1 when none came).
[[nodiscard]] std::map<std::uint64_t, tResponses> CollectResponses(const std::vector<int>& sockets,
                                                                   int ms, std::int64_t& lastMs);
