#include "Game/States/GSInit.h"

GSInit GSInit::s_inst;

// The start-up steps (data, sound, menus) join as their subsystems arrive; until then the
// state only holds the top of the stack.
void GSInit::Ctor(const StateMachine*) {}

void GSInit::Dtor(const StateMachine*) {}

void GSInit::Update(StateMachine*, double) {}

void GSInit::Draw(const StateMachine*) {}
