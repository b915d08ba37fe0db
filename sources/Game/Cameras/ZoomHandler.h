#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Core/IO/TouchFingers.h"

#include <functional>
#include <utility>

class CameraLevel;

/// Turns touch gestures into zoom and pan of a map camera: two fingers pinch to zoom, one finger
/// drags the map. Touch positions come in the touch events' order: screen y first, then x. One
/// for the application's life; main thread only.
class ZoomHandler : public IEventReceiver
{
public:
    /// Takes the scale from the current render target and listens to touch presses and moves.
    ZoomHandler();
    ~ZoomHandler() override;
    ZoomHandler(const ZoomHandler&) = delete;
    ZoomHandler& operator=(const ZoomHandler&) = delete;

    /// The camera the gestures drive (null for none; not owned); the scale is taken again.
    void setCamera(CameraLevel* camera);
    CameraLevel* getCamera() const { return m_camera; }
    /// The camera's zoom limit back to 1.0 and its zoom to 0; nothing without a camera.
    void ResetZoom();
    /// The map mode: while a filter is set, a new finger is taken only when the filter accepts
    /// its position (screen x, screen y); an empty filter ends the map mode.
    void SetMapTouchFilter(std::function<bool(int x, int y)> accepts)
    {
        m_mapTouchFilter = std::move(accepts);
    }
    bool IsInMapMode() const { return static_cast<bool>(m_mapTouchFilter); }
    /// Forgets every finger.
    void ResetFingerMap() { m_fingers.Clear(); }
    /// The touch handler; true when the event is consumed (two fingers or more).
    bool onEvent(const IEvent* event, const EventManager* manager) override;

    /// The fingers down, and the zoom per pixel of finger spread.
    std::size_t GetFingerCount() const { return m_fingers.Count(); }
    float GetScale() const { return m_scale; }

private:
    void TakeScale();
    bool OnPress(short a, short b, long id, bool pressed);
    bool OnMove(short a, short b, long id);

    TouchFingers m_fingers;
    CameraLevel* m_camera = nullptr;
    float m_scale = 0.0f;
    std::function<bool(int x, int y)> m_mapTouchFilter;
};
