#pragma once
// The threads' slots, declared by the core start-up (the threads have no start-up of their own).

void DeclareThreadSeams();
