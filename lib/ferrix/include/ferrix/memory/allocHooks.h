#pragma once

#include "ferrix/memory/EMemoryHint.h"

#include <cstddef>

/// The engine's allocation hook, supplied by the program that links the engine. Never returns
/// null: memory exhaustion stops the program with a message.
void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT hint);

/// The engine's release hook, supplied with FerrixAlloc; accepts null. Memory from FerrixAlloc
/// and from the plain global new share one heap, so either release path is valid.
void FerrixFree(void* ptr);

/// Engine allocation with a memory hint; forwards to FerrixAlloc. Objects made this way are
/// destroyed with the plain global delete; raw arrays from the array form go back through
/// FerrixFree.
void* operator new(std::size_t size, ferrix::memory::E_MEMORY_HINT hint);
void* operator new[](std::size_t size, ferrix::memory::E_MEMORY_HINT hint);
void operator delete(void* ptr, ferrix::memory::E_MEMORY_HINT hint) noexcept;
void operator delete[](void* ptr, ferrix::memory::E_MEMORY_HINT hint) noexcept;
