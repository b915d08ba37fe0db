#pragma once

namespace ferrix::video
{

class CMaterialRenderer;

/// Gives every parameter default of renderer the value that leaves the fixed pipeline as it
/// starts: material ambient 0.2, specular, emission and environment colours black, texture
/// matrices the identity, the diffuse colour white (an unlit draw takes it as its colour) and
/// every other value neutral (initParametersToIdentity).
void setFixedFunctionDefaults(CMaterialRenderer& renderer);

}  // namespace ferrix::video
