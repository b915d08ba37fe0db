#pragma once

namespace ferrix::ps
{

/// size bytes of raw memory from the engine allocation hook (default hint); never null.
void* PS_NEW(unsigned long size);
/// Returns memory from PS_NEW; null is accepted.
void PS_FREE(void* address);

}  // namespace ferrix::ps
