#include "ferrix/collada/CResFileManager.h"

namespace ferrix::collada
{

CResFileManager* CResFileManager::Inst = nullptr;

CResFileManager::CResFileManager(IDevice* device) : IReferenceCounted(1), m_device(device)
{
    Inst = this;
}

CResFileManager::~CResFileManager()
{
    if (Inst == this)
    {
        Inst = nullptr;
    }
}

}  // namespace ferrix::collada
