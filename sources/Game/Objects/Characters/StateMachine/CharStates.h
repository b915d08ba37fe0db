#pragma once

#include "Game/Objects/Characters/StateMachine/CharState.h"

// The 20 shared behaviour states. Each registers its transitions in OnInit; operations it does
// not declare do nothing. Their work is in CharStates_life.cpp (limbus, pre-spawn, spawn,
// despawn), CharStates_movement.cpp (idle, move, lifting), CharStates_actions.cpp (attack,
// skill, cast, interact, scripted animation) and CharStates_reactions.cpp (fear, stun,
// knock-back, injury, death, revival).

class CSLimbus : public CharState
{
public:
    CSLimbus() : CharState("CSLimbus") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
};

class CSSpawn : public CharState
{
public:
    CSSpawn() : CharState("CSSpawn") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSDespawn : public CharState
{
public:
    CSDespawn() : CharState("CSDespawn") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
};

class CSIdle : public CharState
{
public:
    CSIdle() : CharState("CSIdle") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
};

class CSMove : public CharState
{
public:
    CSMove() : CharState("CSMove") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
};

class CSAttack : public CharState
{
public:
    CSAttack() : CharState("CSAttack") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSSkill : public CharState
{
public:
    CSSkill() : CharState("CSSkill") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSCast : public CharState
{
public:
    CSCast() : CharState("CSCast") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
};

class CSScared : public CharState
{
public:
    CSScared() : CharState("CSScared") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSStunned : public CharState
{
public:
    CSStunned() : CharState("CSStunned") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
};

class CSKnockedBack : public CharState
{
public:
    CSKnockedBack() : CharState("CSKnockedBack") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSInjured : public CharState
{
public:
    CSInjured() : CharState("CSInjured") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
};

class CSDead : public CharState
{
public:
    CSDead() : CharState("CSDead") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSInteract : public CharState
{
public:
    CSInteract() : CharState("CSInteract") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSAnim : public CharState
{
public:
    CSAnim() : CharState("CSAnim") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSReviving : public CharState
{
public:
    CSReviving() : CharState("CSReviving") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSRevived : public CharState
{
public:
    CSRevived() : CharState("CSRevived") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
};

class CSPreSpawn : public CharState
{
public:
    CSPreSpawn() : CharState("CSPreSpawn") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSLiftingIdle : public CharState
{
public:
    CSLiftingIdle() : CharState("CSLiftingIdle") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};

class CSLiftingMove : public CharState
{
public:
    CSLiftingMove() : CharState("CSLiftingMove") {}
    void OnInit(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnFocus(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t previous,
                 std::int32_t cause, void* data) override;
    void OnBlur(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t next) override;
    void OnUpdate(std::int32_t id, Character* c, CharStateMachine* sm) override;
    void OnEvent(std::int32_t id, Character* c, CharStateMachine* sm, std::int32_t event,
                 void* data) override;
};
