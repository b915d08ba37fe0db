#pragma once

class DataReloaderManager;

/// Named integer constants by group.
class PyDataConstants
{
public:
    /// reloader is kept and never used; may be null.
    explicit PyDataConstants(DataReloaderManager* reloader) : m_reloader(reloader) {}
    virtual ~PyDataConstants() = default;

    DataReloaderManager* m_reloader;
};
