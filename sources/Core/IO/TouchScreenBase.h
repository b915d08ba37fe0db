#pragma once

#include "Core/IO/Rct.h"
#include "Utils/Point2D.h"

#include "ferrix/core/rect.h"

#include <cstdint>
#include <vector>

/// Touch input for up to eight touches. The platform's callbacks update the touch table at once
/// and queue compact records; ProcessEvents raises the records once a frame on the application's
/// event manager, mirrored by the orientation mode and multiplied by the scale. Main thread.
class TouchScreenBase
{
public:
    static constexpr int MAX_TOUCHES = 8;
    static constexpr std::uint32_t QUEUE_SIZE = 16;

    /// One queued record: type 0 began, 1 moved, 2 ended; raw position; slot index.
    struct _QueuedEvent
    {
        std::int32_t type = 0;
        Point2D<short> position;
        long id = 0;
    };

    /// All slots free; width and height are the extents the axes are mirrored against.
    TouchScreenBase(short width, short height);
    virtual ~TouchScreenBase() = default;
    TouchScreenBase(const TouchScreenBase&) = delete;
    TouchScreenBase& operator=(const TouchScreenBase&) = delete;

    virtual short getLeftBound() const = 0;
    virtual short getRightBound() const = 0;
    virtual short getTopBound() const = 0;
    virtual short getBottomBound() const = 0;
    /// The bounds normalised so that left <= right and top <= bottom.
    virtual Rct<short> getDimension() const;
    /// The bounds as they are.
    virtual void getDimension(Rct<short>& out) const;

    /// Platform callbacks for slot id (0 to 7; others are ignored); position raw, in points.
    virtual void touchBegan(const Point2D<short>& position, long id);
    virtual void touchMoved(const Point2D<short>& position, long id);
    virtual void touchEnded(const Point2D<short>& position, long id);
    virtual void touchCancelled(const Point2D<short>& position, long id);

    /// A touch below the scan count, in phase 0, whose transformed position lies in region.
    virtual bool isRegionPressed(const ferrix::core::rect<float>& region) const;
    /// The lowest active slot below the scan count whose first position lies in region; -1.
    virtual long getTouchIDInitiatedInRegion(const ferrix::core::rect<float>& region) const;
    /// The same with the current position.
    virtual long getTouchIDInRegion(const ferrix::core::rect<float>& region) const;
    /// The slot's current or first position; null when not active. Points into the table.
    virtual Point2D<short>* getTouchPoint(long id);
    virtual Point2D<short>* getFirstTouchPoint(long id);
    /// Current minus previous position; (0, 0) when not active or back on the first position.
    virtual Point2D<short> getTouchDisplacement(long id) const;
    /// 0 none, 1 toward smaller x, 2 toward larger x; 0 when not active.
    virtual int getSwipeDirection(long id) const;
    /// The active slots, ascending.
    virtual std::vector<long> getTouchIDList() const;
    /// Some active slot has begun and not moved.
    virtual bool hasTouch();

    /// The slot of a platform touch object: its own slot, else the lowest inactive one (which it
    /// then owns); -1 when all eight are taken by other touches.
    long getID(long touch);
    /// Raises every queued record, once a frame before the game update.
    void ProcessEvents();
    /// Once a frame after the game update: recomputes the scan count.
    void update(double frameTime);

    /// Orientation mode 0 to 3 (3 and 1 are the two landscape orientations).
    void SetOrientationMode(std::int32_t mode) { m_orientation = mode; }
    std::int32_t GetOrientationMode() const { return m_orientation; }
    float GetScale() const { return m_scale; }
    std::int32_t GetScanCount() const { return m_scanCount; }

protected:
    struct Slot
    {
        Point2D<short> first;
        Point2D<short> current;
        Point2D<short> previous;
        std::int32_t swipe = 0;
        bool active = false;
        long handle = -1;
        std::int32_t phase = 0;
    };

    static bool IsValidId(long id) { return id >= 0 && id < MAX_TOUCHES; }
    Point2D<short> Transform(Point2D<short> position) const;
    void Queue(std::int32_t type, Point2D<short> position, long id);
    void EndTouch(const Point2D<short>& position, long id);

    Slot m_slots[MAX_TOUCHES];
    std::int32_t m_scanCount = 0;
    std::vector<_QueuedEvent> m_queue;
    std::uint32_t m_readIndex = 0;
    std::uint32_t m_writeIndex = 0;
    std::int32_t m_orientation = 0;
    short m_width;
    short m_height;
    float m_scale = 1.0f;
};
