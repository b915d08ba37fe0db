#include "ferrix/video/renderStateTypes.h"

namespace ferrix::video
{

namespace
{

constexpr const char* BLEND_FACTOR_NAMES[] = {"Zero",
                                              "One",
                                              "Source Color",
                                              "1 - Source Color",
                                              "Source Alpha",
                                              "1 - Source Alpha",
                                              "Destination Color",
                                              "1 - Destination Color",
                                              "Destination Alpha",
                                              "1 - Destination Alpha",
                                              "Constant Color",
                                              "1 - Constant Color",
                                              "Constant Alpha",
                                              "1 - Constant Alpha",
                                              "Source Alpha Saturate",
                                              "Separate",
                                              nullptr};

constexpr const char* BLEND_EQUATION_NAMES[] = {
    "Add", "Subtract", "Reverse Subtract", "Min", "Max", "Separate", nullptr};

constexpr const char* FACE_SIDE_NAMES[] = {"Back", "Front", "Front and Back", nullptr};

constexpr const char* FACE_WINDING_NAMES[] = {"Counterclockwise", "Clockwise", nullptr};

constexpr const char* POLYGON_MODE_NAMES[] = {"Fill", "Line", "Point", nullptr};

constexpr const char* STENCIL_OP_NAMES[] = {
    "Keep",      "Zero",           "Replace", "Increment", "Increment Wrap",
    "Decrement", "Decrement Wrap", "Invert",  "Separate",  nullptr};

constexpr const char* COMPARE_FUNC_NAMES[] = {
    "Never",  "Less",     "Equal", "Less or Equal", "Greater", "Not Equal", "Greater or Equal",
    "Always", "Separate", nullptr};

}  // namespace

const char* const* getStringsInternal(E_BLEND_FACTOR*)
{
    return BLEND_FACTOR_NAMES;
}

const char* const* getStringsInternal(E_BLEND_EQUATION*)
{
    return BLEND_EQUATION_NAMES;
}

const char* const* getStringsInternal(E_FACE_SIDE*)
{
    return FACE_SIDE_NAMES;
}

const char* const* getStringsInternal(E_FACE_WINDING*)
{
    return FACE_WINDING_NAMES;
}

const char* const* getStringsInternal(E_COMPARE_FUNC*)
{
    return COMPARE_FUNC_NAMES;
}

const char* const* getStringsInternal(E_POLYGON_MODE*)
{
    return POLYGON_MODE_NAMES;
}

const char* const* getStringsInternal(E_STENCIL_OP*)
{
    return STENCIL_OP_NAMES;
}

}  // namespace ferrix::video
