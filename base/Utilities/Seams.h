#pragma once
// Declared seams: every slot, hook or interface pointer through which one area reaches
// another that may be absent. The area that owns a slot (the one that defines its setter and
// whose code calls through it) declares it from its start-up, saying whether the slot must be
// filled (Required), may stay empty (Optional) or is left empty on purpose (Unfilled, with the
// reason). The declaration carries a probe that answers whether the slot holds something
// now, so the list always shows the live state. It names the seam from the setter itself and
// takes the owner from the area the declaration is compiled in (its folder, ZEMRA_AREA_FOLDER,
// which the build defines for every area):
//
//   ZEMRA_DECLARE_SEAM(SetTouchMouseInput, SeamKind::Required, StartupLevel::Shell,
//                      [] { return GetTouchMouseInput() != nullptr; }, "the device layer's touches");
//
// scripts/check-seams (run by the test command) fails on a slot setter that no area declares.
//
// A required slot is due by a start-up level: once the driver has run that level, debug
// builds log an error for each required slot still empty (so a fixture or the player that
// forgot to start the area filling it shows up at once). The driver forgets every
// declaration at shutdown. Main thread only.

#include "base/Utilities/StartupDriver.h"

#include <cstdint>
#include <string>
#include <vector>

enum class SeamKind : int32_t
{
    Required = 0, // must be filled once its level has run
    Optional = 1, // an empty slot is skipped
    Unfilled = 2, // deliberately left empty; the note says why
};

const char* GetSeamKindName(SeamKind kind);

// The seam of `setter` (a function the declaration names, checked by the compiler), owned by
// the area compiling the declaration. A declaration Declare refuses (logged) fails the start-up.
#define ZEMRA_DECLARE_SEAM(setter, kind, dueBy, probe, note)                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!::Seams::Declare(                                                                               \
                {(static_cast<void>(&setter), #setter), ZEMRA_AREA_FOLDER, kind, dueBy, probe, note}))       \
            ::StartupDriver::Fail();                                                                         \
    } while (false)
// One of several seams a setter fills, told apart by what it is given: "PrefabTest::SetTableGame"
// "(Stone)".
#define ZEMRA_DECLARE_SEAM_FOR(setter, qualifier, kind, dueBy, probe, note)                                  \
    do                                                                                                       \
    {                                                                                                        \
        if (!::Seams::Declare({(static_cast<void>(&setter), #setter qualifier), ZEMRA_AREA_FOLDER, kind,     \
                               dueBy, probe, note}))                                                         \
            ::StartupDriver::Fail();                                                                         \
    } while (false)

namespace Seams
{
using Probe = bool (*)();

struct Declaration
{
    // The setter's name, as code calls it ("SetTouchMouseInput"); unique.
    const char* name = nullptr;
    // The folder of the owning area ("Runtime/Input").
    const char* owner = nullptr;
    SeamKind kind = SeamKind::Optional;
    // Required slots are checked once this level has run.
    StartupLevel dueBy = StartupLevel::Shell;
    // True when the slot holds something now.
    Probe isFilled = nullptr;
    // Required and optional: what fills it. Unfilled: why nothing does.
    const char* note = nullptr;
};

struct State
{
    const char* name;
    const char* owner;
    SeamKind kind;
    StartupLevel dueBy;
    bool filled;
    const char* note;
};

// False (and an error logged) for a declaration without a name, owner, probe or note, or a
// name already declared with other values; true when declared, or declared before alike.
[[nodiscard]] bool Declare(const Declaration& declaration);
[[nodiscard]] bool IsDeclared(const char* name);
// Every declared seam with its state now, by name.
std::vector<State> List();
// One line per seam, by name: "name | owner | kind | filled/empty | note".
std::string Describe();
// Logs an error for each required seam due by `level` that is empty; answers their count.
// The driver calls it in debug builds after each level it runs.
int32_t ReportEmptyRequired(StartupLevel level);
} // namespace Seams
