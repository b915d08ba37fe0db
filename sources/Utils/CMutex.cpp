#include "Utils/CMutex.h"

CMutex s_mem_mutex;
