#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Edits of real sound files into damaged ones whose headers lie about their size or rate, each
// with the checksums its format keeps brought up to date so the lie reaches the decoder.
namespace zell_test
{

/// Sets the u32 at offset within the payload of the first chunk id of a RIFF/WAVE file; false
/// when there is no such chunk.
inline bool SetWaveField(std::string& wav, const char* id, std::size_t offset, std::uint32_t value)
{
    for (std::size_t at = 12; at + 8 <= wav.size();)
    {
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + at + 4, 4);
        if (wav.compare(at, 4, id) == 0 && at + 8 + offset + 4 <= wav.size())
        {
            std::memcpy(wav.data() + at + 8 + offset, &value, 4);
            return true;
        }
        at += 8 + size + (size & 1U);
    }
    return false;
}

/// The CRC of an Ogg page: polynomial 0x04C11DB7, not reflected, starting from 0.
inline std::uint32_t OggCrc(const std::string& bytes, std::size_t begin, std::size_t end)
{
    std::uint32_t crc = 0;
    for (std::size_t i = begin; i < end; ++i)
    {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc & 0x80000000U) != 0 ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
        }
    }
    return crc;
}

/// Gives the last Ogg page the granule position granule (the stream's claimed length) and a
/// checksum that matches; false when the file holds no page.
inline bool SetOggLastGranule(std::string& ogg, std::uint64_t granule)
{
    const std::size_t page = ogg.rfind("OggS");
    if (page == std::string::npos || page + 27 > ogg.size())
    {
        return false;
    }
    const auto segments = static_cast<unsigned char>(ogg[page + 26]);
    std::size_t end = page + 27 + segments;
    for (std::size_t i = 0; i < segments && page + 27 + i < ogg.size(); ++i)
    {
        end += static_cast<unsigned char>(ogg[page + 27 + i]);
    }
    if (end > ogg.size())
    {
        return false;
    }
    std::memcpy(ogg.data() + page + 6, &granule, 8);
    std::memset(ogg.data() + page + 22, 0, 4);
    const std::uint32_t crc = OggCrc(ogg, page, end);
    std::memcpy(ogg.data() + page + 22, &crc, 4);
    return true;
}

/// A Musepack SV8 variable-length size: 7 bits a byte, most significant first.
inline std::string MusepackSize(std::uint64_t value, std::size_t minimumBytes = 1)
{
    std::string bytes;
    do
    {
        bytes.insert(bytes.begin(), static_cast<char>(value & 0x7F));
        value >>= 7;
    } while (value != 0 || bytes.size() < minimumBytes);
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    {
        bytes[i] = static_cast<char>(bytes[i] | 0x80);
    }
    return bytes;
}

/// Reads a Musepack size at at, moving at past it.
inline std::uint64_t ReadMusepackSize(const std::string& bytes, std::size_t& at)
{
    std::uint64_t value = 0;
    while (at < bytes.size())
    {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value = value << 7 | (byte & 0x7FU);
        if ((byte & 0x80U) == 0)
        {
            break;
        }
    }
    return value;
}

/// The CRC-32 of zip and Musepack headers (reflected polynomial 0xEDB88320).
inline std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (char c : bytes)
    {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
        }
    }
    return ~crc;
}

/// Rewrites the stream header packet "SH" of a Musepack SV8 file to claim samples samples, its
/// size and checksum with it; false when the file has no such packet.
inline bool SetMusepackSampleCount(std::string& mpc, std::uint64_t samples)
{
    std::size_t at = 4;  // "MPCK"
    while (at + 2 < mpc.size())
    {
        const std::size_t packet = at;
        at += 2;
        const std::size_t sizeAt = at;
        const std::uint64_t size = ReadMusepackSize(mpc, at);
        if (size < at - packet || packet + size > mpc.size())
        {
            return false;
        }
        if (mpc.compare(packet, 2, "SH") != 0)
        {
            at = packet + static_cast<std::size_t>(size);
            continue;
        }
        // CRC (4 bytes), version (1), sample count, then the rest unchanged.
        std::size_t countAt = at + 5;
        (void)ReadMusepackSize(mpc, countAt);
        std::string body = mpc.substr(at + 4, 1) + MusepackSize(samples) +
                           mpc.substr(countAt, packet + static_cast<std::size_t>(size) - countAt);
        const std::uint32_t crc = Crc32(body);
        std::string payload;
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            payload += static_cast<char>(crc >> shift & 0xFF);
        }
        payload += body;
        // The size field counts the key, itself and the payload; keep its width.
        const std::size_t sizeBytes = at - sizeAt;
        const std::string newSize = MusepackSize(2 + sizeBytes + payload.size(), sizeBytes);
        if (newSize.size() != sizeBytes)
        {
            return false;
        }
        mpc.replace(sizeAt, packet + static_cast<std::size_t>(size) - sizeAt, newSize + payload);
        return true;
    }
    return false;
}

}  // namespace zell_test
