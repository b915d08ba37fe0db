#pragma once

#include "ferrix/core/types.h"
#include "ferrix/res/pointer.h"

#include <cstddef>

// The records of a scene file, laid out as stored: 32-bit words, pointers as res::pointer words
// resolved through the loaded res::File. Words the engine fills at run time are stored as 0 and
// stay 0: runtime objects live in the loaded file's side tables (collada::CResFile).

namespace ferrix::collada
{

using res::pointer;
using res::vector;

struct SAnimationSampler
{
    /// 0 = step.
    core::u32 Interpolation;
    /// 1 = u8 frames, 3 = u16 frames, 4 = s32 milliseconds.
    core::u32 KeyTimeStorage;
    core::u32 Reserved;
    core::u32 InputSource;
    /// 1 = 8-bit colour components, 6 = float components.
    core::u32 OutputType;
    core::u32 ValuesPerKey;
    core::u32 OutputSource;
};

struct SChannel
{
    /// Channel types 1 to 91; see CColladaDatabase::getAnimationTrackEx.
    using Type = core::u32;

    core::u32 Reserved;
    pointer<char> Target;
    Type ChannelType;
    /// A sub-index byte (low byte), or for material-parameter channels the parameter
    /// reference word (a pointer<char>).
    core::u32 SubType;
};

struct SAnimationTarget
{
    /// Bit c selects component c; 15 selects all four.
    core::u32 ComponentMask;
    core::u32 ComponentCount;
    pointer<void> DefaultValue;
};

struct SAnimationQuantization
{
    /// 0 = 8-bit keys, 1 = 16-bit keys, 2 = float keys.
    core::u32 Storage;
    pointer<core::f32> Scales;
    pointer<core::f32> Offsets;
};

struct SAnimation
{
    pointer<char> Id;
    vector<SAnimationSampler> Samplers;
    vector<SChannel> Channels;
    core::u32 RuntimeTrack;
    pointer<SAnimationTarget> Target;
    pointer<SAnimationQuantization> Quantization;
};

/// Key sources of one segment: a count, then (element count, self-relative offset) pairs.
struct SAnimationData
{
    core::u32 SourceCount;
};

struct SAnimationSegment
{
    core::s32 Start;
    /// Exclusive.
    core::s32 End;
    core::s32 LoadCount;
    core::s32 StreamOffset;
    core::s32 StreamSize;
    pointer<SAnimationData> Data;
};

struct SAnimationClip
{
    pointer<char> Id;
    core::s32 Start;
    core::s32 End;
};
using SLibraryAnimationClips = vector<SAnimationClip>;

struct SAnimationEvents
{
    core::u32 KeyTimeStorage;
    core::u32 Reserved;
    core::u32 KeyCount;
    pointer<void> KeyTimes;
    vector<void> NameLists;
};

struct SCamera
{
    pointer<char> Id;
    /// 0 = perspective, anything else orthographic.
    core::u32 Projection;
    /// Horizontal field of view in degrees, or the horizontal magnification when orthographic.
    core::f32 FieldOfView;
    core::f32 AspectRatio;
    core::f32 Near;
    core::f32 Far;
    /// Empty, or "#" and the id of the node the camera looks at.
    pointer<char> Target;
};

struct SLight
{
    pointer<char> Id;
    core::u32 Reserved;
    /// 0 ambient, 1 point, 2 spot, 3 directional.
    core::u32 Kind;
    /// R, G, B, A; also the default value of light-colour channels.
    core::u8 Color[4];
    core::f32 Intensity;
    /// Constant, linear and quadratic attenuation, outer cone angle, falloff.
    pointer<core::f32> Parameters;
};

struct SImage
{
    pointer<char> Id;
    core::u32 Reserved;
    pointer<char> FileName;
    /// 0 = a texture file; nonzero = not fetched (1 also needs an animator).
    core::u32 Kind;
    core::u32 RuntimeTexture;
};

/// Value types of effect and material parameters.
enum E_PARAM_TYPE : core::u32
{
    EPT_INT = 0,
    EPT_INT2,
    EPT_INT3,
    EPT_INT4,
    EPT_FLOAT,
    EPT_FLOAT2,
    EPT_FLOAT3,
    EPT_FLOAT4,
    EPT_FLOAT2X2,
    EPT_FLOAT3X3,
    EPT_FLOAT4X4,
    EPT_SAMPLER2D,
    EPT_SAMPLER3D,
    EPT_SAMPLERCUBE,
    EPT_SAMPLERRECT,
    EPT_COLOR,
    EPT_COLORF,
    EPT_LIGHT,
    EPT_SURFACE,
    EPT_URL,
    EPT_TECHNIQUE,
    EPT_COUNT
};

/// An effect parameter: its name, value type (E_PARAM_TYPE), shader semantic, array dimensions
/// (the first is the element count) and values.
struct SNewParam
{
    pointer<char> Id;
    core::u32 ParameterType;
    core::u32 Semantic;
    core::s32 DimensionCount;
    pointer<core::u32> Dimensions;
    pointer<void> Values;
};

/// The pipeline state of one pass as stored; see collada::renderStateFromBlock.
struct SRenderStatesBlock
{
    /// Bits 0-3 blend source factor, 4-7 blend destination factor.
    core::u8 BlendFactors;
    core::u8 Reserved0;
    core::u8 StencilRef;
    core::u8 StencilMask;
    core::u32 Reserved1;
    core::u32 WordA;
    core::u32 WordB;
    core::u32 WordC;
    core::u32 BlendColor;
    core::u32 Reserved2[4];
    core::f32 LineWidth;
    core::f32 PointSize;
    core::f32 PolygonOffsetFactor;
    core::f32 PolygonOffsetUnits;
    core::f32 SampleCoverageValue;
};

/// A bind of a fixed-function pass: a shader parameter found by semantic, stage and occurrence,
/// fed by a global parameter (Kind 1, Source its name) or an effect parameter (Source its
/// index).
struct SBindGLES
{
    core::u16 Semantic;
    core::u8 Kind;
    core::u8 Stage;
    core::u16 Occurrence;
    core::u16 Reserved;
    core::u32 Source;
};

/// A bind of a GLSL pass: the shader parameter by name.
struct SBindGLES2
{
    pointer<char> Symbol;
    core::u8 Kind;
    core::u8 Stage;
    core::u16 Reserved;
    core::u32 Source;
};

/// A pass of the fixed-function profile.
struct SPassGLES
{
    pointer<char> Id;
    core::u32 VertexState;
    core::u32 FragmentState[17];
    SRenderStatesBlock States;
    core::u32 Reserved[4];
    vector<SBindGLES> Binds;
};

/// A pass of the GLSL profile: the two code files by name and text.
struct SPassGLES2
{
    pointer<char> Id;
    pointer<char> VertexName;
    core::u32 Reserved0;
    pointer<char> VertexCode;
    pointer<char> FragmentName;
    core::u32 Reserved1;
    pointer<char> FragmentCode;
    SRenderStatesBlock States;
    core::u32 Reserved2[5];
    vector<SBindGLES2> Binds;
};

struct STechnique
{
    pointer<char> Name;
    vector<void> Passes;
};

struct SEffectProfile
{
    vector<STechnique> Techniques;
    vector<SNewParam> NewParams;
    core::u32 Reserved[2];
};

struct SEffectProfileEx
{
    vector<STechnique> Techniques;
    vector<SNewParam> NewParams;
    core::u32 Reserved[3];
};

struct SEffect
{
    pointer<char> Id;
    core::u32 Reserved;
    /// OpenGL ES 1.1 profile, then OpenGL ES 2.0 and two more.
    SEffectProfile Gles1;
    SEffectProfileEx Gles2;
    SEffectProfileEx Profile2;
    SEffectProfileEx Profile3;
};

struct SSetParam
{
    pointer<char> Name;
    pointer<char> Reference;
    core::u32 ParameterType;
    core::u32 Reserved;
    pointer<core::u32> Dimensions;
    pointer<void> Values;
};

struct SMaterial
{
    pointer<char> Id;
    core::u32 Reserved;
    pointer<char> EffectFile;
    pointer<char> EffectUrl;
    vector<SSetParam> SetParams;
    /// Index in the effects library; -1 = in the effect file.
    core::s32 EffectIndex;
    core::u32 Reserved2[2];
};

struct SGeometry
{
    pointer<char> Id;
    core::u32 Reserved;
    /// 0 = mesh.
    core::u32 Kind;
    /// The mesh record of the geometry.
    pointer<void> Mesh;
};

struct SController
{
    /// 0 = skin, 1 = morph.
    core::u32 Kind;
    pointer<char> Id;
    pointer<void> Data;
};

/// A morph controller's data, as far as the scene database reads it.
struct SMorph
{
    /// "#" followed by the id of the base geometry or controller.
    pointer<char> Source;
    /// 0 normalised, any other value relative.
    core::u32 Method;
    core::u32 Reserved[2];
    /// Geometry indices of the targets.
    vector<core::u32> Targets;
    core::u32 Reserved2;
    pointer<core::f32> DefaultWeights;
};

/// A first-generation emitter: where particles are born, how many and how they start.
struct SEmitter
{
    pointer<char> Id;
    core::u32 Reserved0;
    /// Birth domain: 0 box (length, width, height), 1 sphere (radius), 2 cylinder (radius,
    /// height); any other value a point.
    core::u32 EmitterType;
    pointer<core::f32> Domain;
    core::u32 Reserved1[2];
    core::u32 MaxParticles;
    core::u32 Reserved2;
    /// Particles per second.
    core::f32 BirthRate;
    core::u32 Reserved3;
    /// Seconds.
    core::f32 Life;
    core::f32 LifeVariation;
    core::f32 TargetSize;
    core::f32 SizeVariation;
    core::f32 SizeGrowthTime;
    core::f32 SizeFadeTime;
    /// Units per second.
    core::f32 Speed;
    core::f32 SpeedVariation;
    /// 1: Direction holds x, y, z and a spread; any other value: no set direction.
    core::u32 DirectionType;
    pointer<core::f32> Direction;
    /// 0 = a built-in shape (Shape points to SParticleShape), 2 = a geometry of the file
    /// (NodeUrl names the node instancing it); other values draw nothing.
    core::u32 SourceKind;
    /// The shape record, or for source 2 the node URL.
    core::u32 Shape;
    core::u32 RuntimeNode;
    /// Colour-track playback: offset, key mapping and length in seconds, and the scale of the
    /// track's speed, each with its variation.
    core::f32 AnimOffset;
    core::f32 AnimOffsetVariation;
    core::s32 AnimKeyMappingType;
    core::f32 AnimLength;
    core::f32 AnimLengthVariation;
    core::f32 AnimScaleMultiplier;
    core::f32 AnimScaleMultiplierVariation;
    /// Seconds per turn and its variation, start angle and its variation.
    core::f32 SpinTime;
    core::f32 SpinVariation;
    core::f32 SpinPhase;
    core::f32 SpinPhaseVariation;
    /// 1: SpinAxis holds x, y, z and a variation; other values as the spin model reads them.
    core::s32 SpinAxisType;
    pointer<core::f32> SpinAxis;
};

/// The particle shape of a first-generation emitter with a built-in shape.
struct SParticleShape
{
    /// 1 cube, 2 cross, 3 and 4 sprites, 7 sphere; others none.
    core::u32 Kind;
    /// Bit value 2: axis A given; 4: axis B given.
    core::u32 AxisFlags;
    /// 1, 2 or 3.
    core::u32 Mode;
    core::f32 AxisA[3];
    core::f32 AxisB[3];
};

/// How the sprites of a second-generation emitter are turned.
struct SParticleOrientation
{
    core::u8 Enabled;
    /// 0, 1 or 2.
    core::u8 Mode;
    core::u8 LocalAxes;
    core::u8 AxisAGiven;
    core::u8 AxisBGiven;
    core::u8 Reserved[3];
    core::f32 AxisA[3];
    core::f32 AxisB[3];
};

/// A second-generation emitter, as far as the engine reads it.
struct SFNPSEmitter
{
    pointer<char> Id;
    core::u32 Reserved0;
    /// As SEmitter::EmitterType.
    core::u32 EmitterType;
    pointer<core::f32> Domain;
    /// Particles per second.
    core::f32 BirthRate;
    core::f32 BirthRateVariation;
    core::u32 MaxParticles;
    core::u32 MaxParticlesVariation;
    /// Seconds.
    core::f32 Life;
    core::f32 LifeVariation;
    /// 0 sprites, 1 particles that are not sprites; others draw nothing.
    core::u8 RenderKind;
    core::u8 Reserved1[3];
    pointer<SParticleOrientation> Orientation;
    core::f32 TargetSize;
    core::f32 SizeVariation;
    core::f32 SizeScale;
    /// Non-zero: the scale follows the curve "<id>_particle_size_scale" over each life.
    core::u8 SizeScaleOverLife;
    core::u8 Reserved2[3];
    /// Units per second.
    core::f32 Speed;
    core::f32 SpeedVariation;
    core::f32 SpeedScale;
    core::u8 SpeedScaleOverLife;
    core::u8 Reserved3[3];
    core::f32 Direction[3];
    core::f32 DirectionVariation[3];
    core::u8 StartAngleType;
    core::u8 SpinKeepAlignedToMotion;
    core::u8 Reserved4[2];
    core::f32 SpinPhase;
    core::f32 SpinPhaseVariation;
    core::f32 SpinTime;
    core::f32 SpinVariation;
    core::f32 SpinScale;
    core::u8 SpinScaleOverLife;
    core::u8 Reserved5[3];
    core::u8 SpinAxisType;
    core::u8 Reserved6[3];
    core::f32 SpinAxis[3];
    core::f32 SpinAxisVariation[3];
    core::u32 Reserved7;
    core::f32 SpinPivotPoint[3];
    core::u32 Reserved8;
    core::f32 MotionRandom;
    core::f32 MotionRandomVariation;
    core::f32 MotionRandomScale;
    core::u8 MotionRandomScaleOverLife;
    core::u8 Reserved10[3];
    /// Atlas cells across and down, and whether a particle picks its cell at random.
    core::u8 TextureColumns;
    core::u8 TextureRows;
    core::u8 TextureRandomPick;
    core::u8 Reserved9[33];
};

struct SForce
{
    pointer<char> Id;
    core::u32 Reserved;
    /// 0 gravity, 1 wind, 2 deflector.
    core::u32 Kind;
    /// The force's settings, in the order of its kind.
    pointer<core::f32> Parameters;
};

struct SCoronas
{
    pointer<char> Id;
    pointer<char> Name;
    core::f32 Width;
    core::f32 Height;
    core::f32 SpinRate;
    core::f32 SpinOffset;
    core::u32 Reserved[3];
};

/// Instance kinds of node and scene entries.
enum E_INSTANCE_KIND
{
    EIK_CAMERA = 1,
    EIK_CONTROLLER = 2,
    EIK_GEOMETRY = 3,
    EIK_LIGHT = 4,
    EIK_VISUAL_SCENE = 6,
    EIK_EMITTER = 9,
    EIK_FNPS_EMITTER = 10,
    EIK_CORONAS = 11,
    EIK_FORCE = 12,
    EIK_MODULAR_SKIN = 13
};

struct SInstance
{
    core::u32 Kind;
    pointer<void> Record;
};

/// A shader attribute fed by a vertex stream attribute (both E_VERTEX_ATTRIBUTE values).
struct SAttributePair
{
    core::u8 Shader;
    core::u8 Stream;
};

/// The vertex bindings of one pass.
struct SPassVertexBinding
{
    core::u32 Reserved;
    vector<SAttributePair> Pairs;
};

/// The vertex bindings of one technique, by technique name.
struct STechniqueVertexBinding
{
    pointer<char> Name;
    vector<SPassVertexBinding> Passes;
};

struct SInstanceMaterial
{
    pointer<char> ExternalFile;
    pointer<char> Url;
    core::u32 MaterialIndex;
    core::u32 Reserved[2];
    /// Per driver family: bits 0x60, fixed-function (0x7), programmable (0x18), bits 0x300.
    vector<STechniqueVertexBinding> VertexBindings[4];
    core::u32 RuntimeAttributeMap;
    core::u32 RuntimeNext;
};

/// The prefix shared by the instance records.
struct SInstanceRecord
{
    pointer<char> ExternalFile;
    pointer<char> Url;
    core::u32 Reserved;
    vector<SInstanceMaterial> Materials;
    core::u32 Layer;
};

/// An emitter instance: the shared prefix, then the ids ("#" and an id) of the nodes whose
/// forces act on the emitter.
struct SInstanceEmitter
{
    SInstanceRecord Prefix;
    vector<pointer<char>> Forces;
};

/// How a billboard node turns toward the camera.
struct SBillboard
{
    /// 2 = about axis B only; any other value = full facing.
    core::u32 Mode;
    /// 2 = along the camera's view direction; any other value = toward the camera's position.
    core::u32 Reference;
    /// The facing axis, in the parent's space.
    core::f32 AxisA[3];
    /// The up axis, the turning axis of the one-axis mode.
    core::f32 AxisB[3];
};

struct SNode
{
    pointer<char> Id;
    pointer<char> Name;
    pointer<char> ScopeId;
    core::f32 Position[3];
    /// Quaternion x, y, z, w.
    core::f32 Rotation[4];
    core::f32 Scale[3];
    core::u32 Visible;
    vector<SNode> Children;
    vector<SInstance> Instances;
    pointer<void> Extra;
    pointer<SBillboard> Billboard;
};

struct SVisualScene
{
    pointer<char> Id;
    pointer<char> Name;
    vector<SNode> Nodes;
};

/// The root record, designated by the header.
struct SCollada
{
    pointer<char> Version;
    core::u32 RuntimeFullPath;
    core::u32 RuntimeInstanceMaterials;
    /// 0 = X up, 1 = Y up, 2 = Z up.
    core::u32 UpAxis;
    core::u32 RuntimePostProcessed;
    core::u32 Reserved[4];
    vector<SAnimation> Animations;
    pointer<SAnimationEvents> AnimationEvents;
    pointer<vector<SAnimationSegment>> AnimationSegments;
    SLibraryAnimationClips AnimationClips;
    vector<SCamera> Cameras;
    vector<SLight> Lights;
    vector<SImage> Images;
    vector<SEffect> Effects;
    vector<SMaterial> Materials;
    /// Nonzero when mesh data is read on demand from the trailing bytes.
    core::u32 OnDemand;
    vector<SGeometry> Geometries;
    vector<SController> Controllers;
    vector<SEmitter> Emitters;
    vector<SFNPSEmitter> FNPSEmitters;
    vector<SForce> Forces;
    vector<SCoronas> Coronas;
    vector<SVisualScene> VisualScenes;
    core::u32 Reserved2[6];
    vector<SInstance> Scene;
};

/// The version string of the current format.
constexpr char FORMAT_VERSION[] = "0,0,0,777";

static_assert(sizeof(SAnimation) == 32 && sizeof(SAnimationSampler) == 28);
static_assert(sizeof(SChannel) == 16 && sizeof(SAnimationSegment) == 24);
static_assert(sizeof(SAnimationClip) == 12 && sizeof(SCamera) == 28 && sizeof(SLight) == 24);
static_assert(sizeof(SImage) == 20 && sizeof(SEffect) == 116 && sizeof(SMaterial) == 36);
static_assert(sizeof(SNewParam) == 24 && sizeof(SSetParam) == 24);
static_assert(sizeof(SGeometry) == 16 && sizeof(SController) == 12 && sizeof(SEmitter) == 144);
static_assert(sizeof(SFNPSEmitter) == 232 && sizeof(SForce) == 16 && sizeof(SCoronas) == 36);
static_assert(sizeof(SVisualScene) == 16 && sizeof(SNode) == 80 && sizeof(SInstance) == 8);
static_assert(sizeof(SInstanceMaterial) == 60 && sizeof(SMorph) == 0x20);
static_assert(sizeof(SRenderStatesBlock) == 60 && sizeof(SPassGLES) == 160);
static_assert(sizeof(SPassGLES2) == 116 && sizeof(STechnique) == 12 && sizeof(SBindGLES) == 12);
static_assert(offsetof(SPassGLES, States) == 76 && offsetof(SPassGLES, Binds) == 152);
static_assert(offsetof(SPassGLES2, States) == 28 && offsetof(SPassGLES2, Binds) == 108);
static_assert(sizeof(SBindGLES2) == 12 && offsetof(SEffect, Gles2) == 32);
static_assert(offsetof(SInstanceMaterial, VertexBindings) == 20);
static_assert(offsetof(SCollada, Animations) == 0x24 && offsetof(SCollada, OnDemand) == 0x64);
static_assert(offsetof(SCollada, VisualScenes) == 0x98 && offsetof(SCollada, Scene) == 0xb8);
static_assert(offsetof(SEmitter, SourceKind) == 0x50 && offsetof(SMaterial, EffectIndex) == 0x18);
static_assert(offsetof(SNode, Children) == 0x38 && offsetof(SNode, Billboard) == 0x4c);
static_assert(sizeof(SBillboard) == 32 && sizeof(SInstanceEmitter) == 0x20);
static_assert(offsetof(SEmitter, MaxParticles) == 0x18 && offsetof(SEmitter, Direction) == 0x4c);
static_assert(offsetof(SEmitter, Shape) == 0x54 && sizeof(SParticleShape) == 36);
static_assert(offsetof(SFNPSEmitter, RenderKind) == 0x28 && offsetof(SFNPSEmitter, Speed) == 0x40);
static_assert(offsetof(SFNPSEmitter, Direction) == 0x50 && sizeof(SParticleOrientation) == 32);
static_assert(offsetof(SEmitter, AnimOffset) == 0x5c && offsetof(SEmitter, SpinAxis) == 0x8c);
static_assert(offsetof(SFNPSEmitter, SizeScaleOverLife) == 0x3c &&
              offsetof(SFNPSEmitter, StartAngleType) == 0x68);
static_assert(offsetof(SFNPSEmitter, SpinScaleOverLife) == 0x80 &&
              offsetof(SFNPSEmitter, SpinAxis) == 0x88 &&
              offsetof(SFNPSEmitter, SpinPivotPoint) == 0xa4);
static_assert(offsetof(SFNPSEmitter, MotionRandom) == 0xb4 &&
              offsetof(SFNPSEmitter, TextureColumns) == 0xc4 &&
              offsetof(SFNPSEmitter, TextureRandomPick) == 0xc6);

}  // namespace ferrix::collada
