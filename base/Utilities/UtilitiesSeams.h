#pragma once
// The utilities' slots, declared by the core start-up (the utilities have no start-up of their own).

void DeclareUtilitiesSeams();
