#pragma once

// The character moved into its own folder; this name stays for the files that still use it.
#include "Game/Objects/Characters/Character.h"
