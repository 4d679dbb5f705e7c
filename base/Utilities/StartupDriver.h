#pragma once
// The one start-up and shutdown sequence of the engine, used by the player and by every
// test fixture.
//
// Each area registers its steps (a start-up and a clean-up function) at its level; Run
// starts the levels in order, steps of one level in registration order, and Shutdown
// cleans up every step that ran, in reverse. Areas expose one registration function that
// also registers the areas below it, so a caller names only the highest area it needs:
//
//   Zemra::RegisterGameCodeStartup();          // + loading, object model, core
//   ProvideClassImplementation(...);           // a test's own classes, before Run
//   StartupDriver::Run(StartupLevel::GameCode);
//   ...
//   StartupDriver::Shutdown();                 // every step, in reverse; registrations forgotten
//
// Registration happens before Run (a step registered at a level that has already run is
// started at once). Registering a step name twice keeps the first registration; the same
// name with other functions is an error. The step table grows as needed: nothing is
// dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

enum class StartupLevel : int32_t
{
    Core = 0,          // log, threads, memory
    Objects = 1,       // statics, class registry, messages
    Serialization = 2, // persistent manager
    GameCode = 3,      // game objects, behaviours, managers
    Scripting = 4,     // script runtime and bridge
    Graphics = 5,      // devices, shaders, textures, rendering
    Shell = 6,         // the application shell
    Count = 7,
};

const char* GetStartupLevelName(StartupLevel level);

namespace StartupDriver
{
using Function = void (*)();

// Registers the step, or nothing when it is registered already with the same functions. An
// invalid level or a name registered with other functions is refused: an error is logged and
// the start-up fails (HasFailed; Run answers false), so no step is lost unnoticed.
void Register(StartupLevel level, const char* name, Function startUp, Function cleanUp);
// Starts every level up to and including upTo that has not run yet; in debug builds each
// completed level then reports its required seams left empty (Seams.h). False when a step
// reported a failure with Fail (now or in an earlier Run): nothing after that step runs
// until Shutdown.
[[nodiscard]] bool Run(StartupLevel upTo);
// Called by a start-up function that cannot go on (it has printed its message): the steps
// after it do not run and Run answers false. The failed step counts as started, so its
// clean-up runs at Shutdown and must cope with a partial start. Called before Run (a refused
// registration or seam declaration), no step runs.
void Fail();
[[nodiscard]] bool HasFailed();
// Cleans up every step that ran, last first, empties the frame hook table and forgets
// every registration, every declared seam (Seams.h) and a failure.
void Shutdown();
// The highest level that ran completely; -1 before the first Run.
int32_t GetReachedLevel();
[[nodiscard]] bool IsRegistered(const char* name);
int32_t GetRegisteredStepCount();
// One line "level | step" for each step that has started, in the order it started; then the
// registered steps whose level has not run yet, marked "| not started". The player's tests
// compare it with a stored list, from which the architecture map's step table is written.
std::string Describe();

namespace Detail
{
// The run's value under `key`, made by `make` when the run has none; a key asked for with
// another type is an error that ends the process (it would read one type as another).
void* RunValue(const char* key, const std::type_info& type, std::shared_ptr<void> (*make)());
} // namespace Detail

// What a registration hands to its step, since steps take no arguments (a device's options, the
// player's data folder): one value of type T under `key` (the step's name), value-initialised
// when first asked for, kept with the run's registrations and deleted by Shutdown with them, so
// a second run starts from the defaults again. Asking outside a run begins one, as a
// registration does.
template <class T> T& RunValue(const char* key)
{
    return *static_cast<T*>(
        Detail::RunValue(key, typeid(T), [] { return std::shared_ptr<void>(std::make_shared<T>()); }));
}
} // namespace StartupDriver
