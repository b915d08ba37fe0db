#pragma once

namespace ferrix::video
{

/// Blend factors.
enum E_BLEND_FACTOR
{
    EBF_ZERO = 0,
    EBF_ONE = 1,
    EBF_SRC_COLOR,
    EBF_ONE_MINUS_SRC_COLOR,
    EBF_SRC_ALPHA,
    EBF_ONE_MINUS_SRC_ALPHA,
    EBF_DST_COLOR,
    EBF_ONE_MINUS_DST_COLOR,
    EBF_DST_ALPHA,
    EBF_ONE_MINUS_DST_ALPHA,
    EBF_CONSTANT_COLOR,
    EBF_ONE_MINUS_CONSTANT_COLOR,
    EBF_CONSTANT_ALPHA,
    EBF_ONE_MINUS_CONSTANT_ALPHA,
    EBF_SRC_ALPHA_SATURATE,
    EBF_SEPARATE
};

/// Blend equations.
enum E_BLEND_EQUATION
{
    EBE_ADD = 0,
    EBE_SUBTRACT,
    EBE_REVERSE_SUBTRACT,
    EBE_MIN,
    EBE_MAX,
    EBE_SEPARATE
};

/// Faces culled.
enum E_FACE_SIDE
{
    EFS_BACK = 0,
    EFS_FRONT,
    EFS_FRONT_AND_BACK
};

/// Front-face winding.
enum E_FACE_WINDING
{
    EFW_COUNTERCLOCKWISE = 0,
    EFW_CLOCKWISE
};

/// Depth and stencil comparisons.
enum E_COMPARE_FUNC
{
    ECF_NEVER = 0,
    ECF_LESS,
    ECF_EQUAL,
    ECF_LESS_OR_EQUAL,
    ECF_GREATER,
    ECF_NOT_EQUAL,
    ECF_GREATER_OR_EQUAL,
    ECF_ALWAYS,
    ECF_SEPARATE
};

/// Polygon rasterisation.
enum E_POLYGON_MODE
{
    EPM_FILL = 0,
    EPM_LINE,
    EPM_POINT
};

/// Stencil operations.
enum E_STENCIL_OP
{
    ESO_KEEP = 0,
    ESO_ZERO,
    ESO_REPLACE,
    ESO_INCREMENT,
    ESO_INCREMENT_WRAP,
    ESO_DECREMENT,
    ESO_DECREMENT_WRAP,
    ESO_INVERT,
    ESO_SEPARATE
};

/// The display names of each state enumeration in value order, followed by a null entry; the
/// pointer argument only selects the table.
const char* const* getStringsInternal(E_BLEND_FACTOR*);
const char* const* getStringsInternal(E_BLEND_EQUATION*);
const char* const* getStringsInternal(E_FACE_SIDE*);
const char* const* getStringsInternal(E_FACE_WINDING*);
const char* const* getStringsInternal(E_COMPARE_FUNC*);
const char* const* getStringsInternal(E_POLYGON_MODE*);
const char* const* getStringsInternal(E_STENCIL_OP*);

namespace detail::driver
{
/// The whole render state of a driver, defined with the GL drivers.
struct SRenderState;
}  // namespace detail::driver

}  // namespace ferrix::video
