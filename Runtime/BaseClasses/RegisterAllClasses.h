#pragma once
// The core class registration list and the module registrations.

#include <cstdint>

// Hands the registry the entry of every core class (the provided implementation, or a
// placeholder), then runs the modules' class registrations.
void RegisterAllClasses();

// A class that no area has implemented yet: its ID, name, base and abstract flag, and a
// factory producing an object of the nearest implemented base that reports the class's
// ID. Answers false for IDs that are not in the class lists.
bool RegisterPlaceholderClass(int32_t classId);

// The modules' callback pairs.
namespace RuntimeCallbacks
{
using Callback = void (*)();
struct Pair
{
    Callback classRegistration;
    Callback initialization;
};
constexpr int kMaxPairs = 10;

void Register(Pair pair);
void Register_Navigation();
void Register_Animation();
void Register_Physics();
void Register_Terrain();
void Register_Physics2D();
void Register_Audio();
void Register_UI();
// The seven modules in their order.
void RegisterModules();
void RunClassRegistrations();
void RunInitializations();
int GetPairCount();
void ClearForTests();
} // namespace RuntimeCallbacks
