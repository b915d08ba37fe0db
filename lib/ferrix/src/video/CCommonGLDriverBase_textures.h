#pragma once

#include "ferrix/video/ITexture.h"
#include "video/CCommonGLDriverBase.h"

namespace ferrix::video
{

/// The GL texture of both GL drivers. It has no GL object until first bound; the first bind
/// creates it on the last texture unit (so that the units a draw uses keep their bindings),
/// sends the sampling parameters and uploads every changed face and level from the client copy
/// (GL allocates the levels when there is none); later binds send only what changed. Main
/// thread only; the owning driver must outlive its GL object.
class CCommonGLDriverBase::CTexture : public CTextureBase
{
public:
    /// A texture of driver (not held) from a description createTextureImpl has checked.
    CTexture(const char* name, CCommonGLDriverBase* driver, const STextureDesc& desc)
        : CTextureBase(name, driver, desc)
    {
    }
    /// Deletes the GL texture when there is one.
    ~CTexture() override;
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    /// Deletes the GL texture (forgetting it in the binding table) and marks every parameter,
    /// face and level changed, so that the next bind makes it again from the client copy.
    void unbindImpl() override;
    /// Generates the levels above 0 in GL from level 0 (bound on the last unit).
    void generateMipmapsImpl() override;
    /// Sends the changed sampling parameters of the texture, which must be bound on the active
    /// unit, and clears their change flags.
    void updateParameters();
    /// Uploads the changed faces and levels to the texture bound on the active unit: full makes
    /// each level (glTexImage2D), else replaces its contents. A GL error sets the bind-failed
    /// flag. Level-0-only data gets its other levels generated. True.
    bool updateData(bool full);
    /// Sends the parameter and data changes pending on the bound texture.
    void sendPendingChanges();
    /// The GL target of the texture's type.
    core::u32 getTarget() const;

protected:
    /// Creates the GL texture when there is none, binds it for upload and sends the pending
    /// changes; with discard the client copy is released afterwards. False when the GL texture
    /// cannot be made or filled (the bind-failed flag is then set and the GL object deleted).
    bool bindImpl(bool discard) override;

private:
    CCommonGLDriverBase& driver() const { return *static_cast<CCommonGLDriverBase*>(getDriver()); }
    /// Binds the existing GL texture for an upload unless it is bound on the active unit.
    void bindForUpload();
    /// Binds a new GL name: on the active unit when the binding table expects it there, else on
    /// the last unit.
    void bindNewName();
};

}  // namespace ferrix::video
