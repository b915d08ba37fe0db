#pragma once

#include "Game/Objects/GameObject.h"

namespace ferrix::scene
{
class ITimelineController;
}

/// A static scene model; solid when its model carries a "_colbox_" node. Never updated.
class Decor : public GameObject
{
public:
    Decor() : Decor(GO_OTHER) {}

    /// The game object's initialisation; with a visual, the model's box, a static decor body
    /// when the model has a collision box, and (the first time) the model's path-finding room.
    void InitPost() override;
    bool IsUpdatable() const override { return false; }

protected:
    explicit Decor(GO_IDS type) : GameObject(type) { m_static = true; }
    void DeclareProperties() override;
    /// Gives the object a static decor body when its model has a collision box.
    void AttachDecorBody();

    bool m_isSolid = true;
    /// Cleared once the model's room was asked for; animated decors have none.
    bool m_loadRoom = true;
};

/// A decor that plays an animation; skipped on devices that are not high-performance.
class AnimatedDecor : public Decor
{
public:
    /// Hides itself when its condition fails; otherwise starts its clip ("startanim", else clip
    /// 0, looping; or random clips), then the decor's box and body, then one update.
    void InitPost() override;
    AnimatedDecor() { m_loadRoom = false; }
    bool IsAnimated() const override { return true; }
    bool IsZonable() const override { return MeetCondition(); }

protected:
    void DeclareProperties() override;

    /// The clip played from the start; empty means "idle", "randomall" (case ignored) one clip
    /// after another drawn at random.
    std::string m_startAnim;

private:
    /// Plays once a clip drawn from the game's random sequence, never the last one; false when
    /// the visual has no clip or refuses it.
    bool PlayRandomClip();
    /// The end of a random clip draws the next one.
    static void __CallbackRandomAll(ferrix::scene::ITimelineController* timeline, void* data);
};
