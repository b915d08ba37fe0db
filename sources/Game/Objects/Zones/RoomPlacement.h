#pragma once

class GameObject;

/// Puts object, made at run time beside anchor, into anchor's room zone; when anchor is in no
/// room or the room refuses it, object joins the objects without a room and enters its zone
/// now. Neither pointer is kept.
void PlaceInRoomOf(const GameObject& anchor, GameObject& object);
