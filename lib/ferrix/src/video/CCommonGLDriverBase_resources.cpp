// The GL-independent halves of the GL textures and buffers: the client copy a texture is
// mapped through, and the buffers' place in the debugger's list of live buffers.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"

namespace ferrix::video
{

// ---- Textures ----

void* CCommonGLDriverBase::CTextureBase::mapImpl(core::u8 access, E_TEXTURE_CUBE_MAP_FACE face,
                                                 core::u8 level)
{
    const bool level0Only = (getState() & ESF_LEVEL0_ONLY) != 0;
    const core::u32 faces = getType() == ETT_CUBE_MAP ? MAX_FACES : 1;
    if (static_cast<core::u32>(face) >= faces || level >= getLevelCount() ||
        (level0Only && level != 0))
    {
        // An address past the client copy would let the caller write outside it.
        os::Printer::log("CTexture::mapImpl", "the texture has no such face or level", ELL_ERROR);
        return nullptr;
    }
    if (getData() != nullptr)
    {
        markLevelChanged(face, level);
        setChanges(ECF_DATA);
    }
    else
    {
        setData(new (memory::EMH_DEFAULT) core::u8[getDataSize()], true, level0Only);
        os::Printer::log("CTexture::mapImpl", "reallocating client data", ELL_WARNING);
    }
    SMapping& record = mapping();
    record.Face = static_cast<core::u8>(face);
    record.Level = level;
    record.Count = 1;
    record.Access = access & 1;
    record.StartsAtData = face == 0 && level == 0;
    return getData() + getDataOffset(face, level);
}

// ---- Buffers ----

CCommonGLDriverBase::CBufferBase::CBufferBase(CCommonGLDriverBase* driver, E_BUFFER_TYPE type,
                                              E_BUFFER_USAGE usage, core::u32 size, void* data,
                                              core::u8 flags)
    : IBuffer(type, usage, size, data, flags), m_driver(driver)
{
    if (debugger::CDebugger::Instance != nullptr)
    {
        debugger::CDebugger::Instance->registerBuffer(this);
    }
}

CCommonGLDriverBase::CBufferBase::~CBufferBase()
{
    // Left here rather than in each concrete buffer, so that no buffer can stay in the list
    // after it is gone.
    if (debugger::CDebugger::Instance != nullptr)
    {
        debugger::CDebugger::Instance->unregisterBuffer(this);
    }
}

}  // namespace ferrix::video
