#include "Data/PyData/PyDataResource.h"

#include "Core/Application/Application.h"
#include "Utils/EngineFileStream.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"

std::unique_ptr<IStreamBase> OpenPyDataResource(const char* path)
{
    ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    if (device == nullptr || device->getFileSystem() == nullptr)
    {
        return nullptr;
    }
    return ReadWholeFile(device->getFileSystem()->createAndOpenFile(path));
}
