#pragma once

#include "quire/bitmap_info.h"
#include "quire/character_def.h"
#include "quire/value_types.h"

namespace quire
{

/// A definition drawn from a bitmap.
class bitmap_character_def : public character_def
{
public:
    static constexpr int CLASS = CLASS_BITMAP_CHARACTER;

    /// The bitmap; owned by the definition.
    virtual bitmap_info* get_bitmap_info() = 0;
};

/// A bitmap shown as a rectangle, by default 0 to its size in twips on both axes.
class bitmap_character : public bitmap_character_def
{
public:
    static constexpr int CLASS = CLASS_BITMAP_CHARACTER;

    /// Holds bitmap; bounds (twips) replace the bitmap's own when given.
    bitmap_character(bitmap_info* bitmap, const rect* bounds);

    bool is(int classId) const override
    {
        return classId == CLASS_BITMAP_CHARACTER || character_def::is(classId);
    }
    /// Draws the bitmap over the bounds with the instance's world transforms, white tinted by
    /// its colour transform.
    void display(character* instance) override;
    bool point_test_local(float x, float y) override;
    void get_bound(rect* bound) override { *bound = m_bounds; }
    bitmap_info* get_bitmap_info() override { return m_bitmap.get(); }

private:
    smart_ptr<bitmap_info> m_bitmap;
    rect m_bounds;
};

}  // namespace quire
