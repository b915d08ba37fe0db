#pragma once

#include "ferrix/ps/FNPSColorModel.h"
#include "ferrix/ps/FNPSGenerationModel.h"
#include "ferrix/ps/FNPSLifeModel.h"
#include "ferrix/ps/FNPSMotionModel.h"
#include "ferrix/ps/FNPSParticle.h"
#include "ferrix/ps/FNPSSizeModel.h"
#include "ferrix/ps/FNPSSpinModel.h"
#include "ferrix/ps/PColorModel.h"
#include "ferrix/ps/PEmitterModel.h"
#include "ferrix/ps/PForcesModel.h"
#include "ferrix/ps/PGenerationModel.h"
#include "ferrix/ps/PLifeModel.h"
#include "ferrix/ps/PMotionModel.h"
#include "ferrix/ps/PRenderDataBillboardModel.h"
#include "ferrix/ps/PSBillboardBakers.h"
#include "ferrix/ps/PSGenericPositionBaker.h"
#include "ferrix/ps/PSManager.h"
#include "ferrix/ps/PSNullBakers.h"
#include "ferrix/ps/PSizeModel.h"
#include "ferrix/ps/PSpinModel.h"
#include "ferrix/ps/SParticle.h"

namespace ferrix::ps
{

/// Render data drawing each particle as a quad of its own.
template <class P>
using PBillboardRenderData =
    PRenderDataBillboardModel<P, PSNullShaderParametersBaker, PSBillboardColorBaker<P>,
                              PSBillboardNormalBaker<P>, PSBillboardPositionBaker<P>,
                              PSBillboardTexCoordsBaker<P>>;
/// Render data drawing each particle as a copy of the render mesh.
template <class P>
using PMeshRenderData =
    PRenderDataBillboardModel<P, PSNullShaderParametersBaker, PSNullColorBaker<P>,
                              PSGenericNormalBaker<P>, PSGenericPositionBaker<P>,
                              PSGenericTexCoordsBaker<P>>;

/// The first-generation system with the given render data.
template <class RenderData>
using PFirstGenerationSystem =
    PSMixin<SParticle, PGenerationModel<SParticle>, PSizeModel<SParticle>, PColorModel<SParticle>,
            PEmitterModel<SParticle>, PMotionModel<SParticle>, PForcesModel<SParticle>,
            PSpinModel<SParticle>, PLifeModel<SParticle>, RenderData>;

/// The first-generation compositions: particles as quads, or as copies of a mesh.
using PBillboardSystem = PFirstGenerationSystem<PBillboardRenderData<SParticle>>;
using PMeshSystem = PFirstGenerationSystem<PMeshRenderData<SParticle>>;

/// The second-generation system with the given render data.
template <class RenderData>
using FNPSSystem =
    PSMixin<FNPSParticle, FNPSGenerationModel<FNPSParticle>, FNPSSizeModel<FNPSParticle>,
            FNPSColorModel<FNPSParticle>, PEmitterModel<FNPSParticle>,
            FNPSMotionModel<FNPSParticle>, PForcesModel<FNPSParticle>, FNPSSpinModel<FNPSParticle>,
            FNPSLifeModel<FNPSParticle>, RenderData>;

/// The second-generation compositions.
using FNPSBillboardSystem = FNPSSystem<PBillboardRenderData<FNPSParticle>>;
using FNPSMeshSystem = FNPSSystem<PMeshRenderData<FNPSParticle>>;

}  // namespace ferrix::ps
