#pragma once

/// The owner of level objects.
class ObjectManager
{
public:
    virtual ~ObjectManager() = default;
};
