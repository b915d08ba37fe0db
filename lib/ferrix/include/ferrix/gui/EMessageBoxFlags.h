#pragma once

#include "ferrix/core/types.h"

namespace ferrix::gui
{

/// Which answer buttons a message box has; combined as a bit set.
enum EMESSAGE_BOX_FLAG : core::s32
{
    EMBF_OK = 1,
    EMBF_CANCEL = 2,
    EMBF_YES = 4,
    EMBF_NO = 8
};

}  // namespace ferrix::gui
