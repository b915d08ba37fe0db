#pragma once

#include "ferrix/collada/CColladaDatabase.h"

namespace ferrix::collada
{

/// What every object built from a scene file keeps: the id of its record and the database it
/// came from, whose reference keeps the file and so the record loaded.
class IObject
{
public:
    IObject(const CColladaDatabase& database, const char* id)
        : m_database(database), m_id(id != nullptr ? id : "")
    {
    }

    /// The record's id; the empty string for an object built without one.
    const char* getId() const { return m_id; }
    const CColladaDatabase& getDatabase() const { return m_database; }

protected:
    void setId(const char* id) { m_id = id != nullptr ? id : ""; }

private:
    CColladaDatabase m_database;
    const char* m_id;
};

}  // namespace ferrix::collada
