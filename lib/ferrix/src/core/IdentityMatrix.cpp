#include "ferrix/core/CMatrix4.h"

namespace ferrix::core
{

// Constant-initialised, so static initialisers of other units may already use it.
constinit const matrix4 IdentityMatrix(matrix4::EM4CONST_IDENTITY);

}  // namespace ferrix::core
