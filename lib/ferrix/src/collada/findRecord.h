#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/res/File.h"

#include <cstring>

namespace ferrix::collada
{

/// The id a URL designates: the URL without its leading '#'.
inline const char* urlTarget(const char* url)
{
    return url != nullptr && url[0] == '#' ? url + 1 : url;
}

/// The first record of library (in database's file) whose id is id, or null; records outside
/// the file are skipped.
template <class T>
const T* findRecord(const CColladaDatabase& database, const vector<T>& library, const char* id)
{
    const res::File* file = database.getFile();
    for (core::u32 i = 0; file != nullptr && id != nullptr && i < library.Count; ++i)
    {
        const T* record = file->at(library, i);
        const char* recordId = record != nullptr ? database.getString(record->Id) : nullptr;
        if (recordId != nullptr && std::strcmp(recordId, id) == 0)
        {
            return record;
        }
    }
    return nullptr;
}

}  // namespace ferrix::collada
