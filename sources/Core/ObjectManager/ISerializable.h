#pragma once

class IStreamBase;

/// An object that writes its state into a level save and reads it back, in the same order.
class ISerializable
{
public:
    virtual ~ISerializable() = default;

    /// Appends the state to stream; a short write fails the check "bytesWritten == sizeof(T)".
    virtual void Serialize(IStreamBase* stream) = 0;
    /// Reads what Serialize wrote; a short read fails the check "bytesRead == sizeof(T)" and the
    /// field stays zero.
    virtual void Deserialize(IStreamBase* stream) = 0;
};
