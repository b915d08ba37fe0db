#include "ferrix/video/renderStateTypes.h"

namespace ferrix::video
{

namespace
{

constexpr const char* COMPARE_FUNC_NAMES[] = {
    "Never",  "Less",     "Equal", "Less or Equal", "Greater", "Not Equal", "Greater or Equal",
    "Always", "Separate", nullptr};

}  // namespace

const char* const* getStringsInternal(E_COMPARE_FUNC*)
{
    return COMPARE_FUNC_NAMES;
}

}  // namespace ferrix::video
