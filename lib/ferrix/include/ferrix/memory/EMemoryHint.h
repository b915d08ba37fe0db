#pragma once

namespace ferrix::memory
{

/// Classifies an engine allocation for the allocation hook; the engine itself only passes
/// EMH_DEFAULT.
enum E_MEMORY_HINT
{
    EMH_DEFAULT = 0
};

}  // namespace ferrix::memory
