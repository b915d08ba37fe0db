#pragma once

namespace ferrix::io
{

/// Source of the text an XML reader loads in one piece. Not reference counted.
class IFileReadCallBack
{
public:
    virtual ~IFileReadCallBack() = default;
    /// Reads up to sizeToRead bytes into buffer; returns the bytes read, 0 on failure.
    virtual int read(void* buffer, int sizeToRead) = 0;
    /// Size of the whole text in bytes; negative on failure.
    virtual int getSize() = 0;
};

}  // namespace ferrix::io
