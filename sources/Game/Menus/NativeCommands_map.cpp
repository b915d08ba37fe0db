// The map natives: the character menu's map sheet (its icons, legend and zoom), the level
// camera's pinch zoom, and the cursors of the four controllers as the HUD movie sees them.
#include "Core/Application/Application.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Menus/CharacterMenu/MenuCharMenu_Map.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeContext.h"
#include "Game/Menus/NativeFrame.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"
#include "quire/as_environment.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"
#include "quire/root.h"
#include "quire/value_types.h"

namespace
{

/// The icons every map sheet shows.
constexpr double MAP_ICON_COUNT = 6;

/// Sets the cursor members of a kept cursor object.
void FillCursorState(quire::as_object& state, float x, float y, int number)
{
    SetNativeMember(state, "x", quire::as_value(static_cast<double>(x)));
    SetNativeMember(state, "y", quire::as_value(static_cast<double>(y)));
    SetNativeMember(state, "state", quire::as_value(static_cast<double>(number)));
}

}  // namespace

// ---- Map sheet ----

/// Argument: the object the icon description fills.
void NativeGetMapIcons(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_object* target = frame.Object(0);
    if (target != nullptr)
    {
        SetNativeMember(*target, "length", quire::as_value(MAP_ICON_COUNT));
        SetNativeMember(*target, "Graphic", quire::as_value("Objective"));
    }
    frame.ReturnObject(target);
}

/// Argument: whether the legend shows.
void NativeShowMinimapLegend(const quire::fn_call& call)
{
    MenuCharMenu_Map::GetInstance()->SetLegendShown(NativeFrame(call).Bool(0));
}

void NativeResetMapZoom(const quire::fn_call&)
{
    MenuCharMenu_Map::GetInstance()->ResetZoom();
}

// ---- Level camera zoom ----

void NativeLockZoom(const quire::fn_call&)
{
    SetLevelZoomLocked(true);
}

void NativeUnlockZoom(const quire::fn_call&)
{
    SetLevelZoomLocked(false);
}

/// Argument: the pinch's change in pixels, scaled by the screen's larger side. Only with the
/// option "DPad" on and the camera's zoom unlocked.
void NativePinchZoom(const quire::fn_call& call)
{
    Application& app = Singleton<Application>::s_inst;
    const ZoomHandler* zoom = app.m_zoomHandler;
    CameraLevel* camera = zoom != nullptr ? zoom->getCamera() : nullptr;
    if (app.GetSavedOption("DPad") == 0 || camera == nullptr || camera->m_zoomLocked)
    {
        return;
    }
    camera->m_zoom += static_cast<float>(NativeFrame(call).Int(0)) * zoom->GetScale();
}

void NativeResetZoom(const quire::fn_call&)
{
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->ResetZoom();
    }
}

// ---- Cursors ----

/// Argument: the controller, 0 to 3. The result is that controller's kept cursor object,
/// refilled with "x", "y" (HUD movie coordinates) and "state"; the null object for another
/// argument count or controller, or without the HUD movie. The four objects get their members
/// when they are made, so that no later call adds one.
void NativeGetCursorState(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    MenuManager* menus = MenuManager::GetInstance();
    Folio* hud = menus != nullptr ? menus->GetHUDRoot() : nullptr;
    const int controller = frame.Int(0);
    if (frame.Count() != 1 || hud == nullptr || hud->GetRoot() == nullptr || controller < 0 ||
        controller >= MultiMenuManager::CURSOR_COUNT)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    MultiMenuManager& movies = menus->m_multiMenuManager;
    if (!movies.HasCursorStates())
    {
        quire::player* owner = call.env != nullptr ? call.env->get_player() : nullptr;
        for (int made = 0; made < MultiMenuManager::CURSOR_COUNT; ++made)
        {
            FillCursorState(*movies.GetCursorState(made, owner), 0.0f, 0.0f, 0);
        }
    }
    quire::as_object* state = movies.GetCursorState(controller, nullptr);
    const Vellum::Cursor& cursor = hud->GetController(controller).cursor;
    quire::point position;
    position.m_x = cursor.x;
    position.m_y = cursor.y;
    hud->GetRoot()->screen_to_logical(&position);
    FillCursorState(*state, position.m_x, position.m_y, cursor.state);
    frame.ReturnObject(state);
}
