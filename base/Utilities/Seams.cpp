#include "base/Utilities/Seams.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StartupRun.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// The seams of the driver's run; none when nothing has begun one.
const std::vector<Seams::Declaration>& Declared()
{
    static const std::vector<Seams::Declaration> kNone;
    const StartupRun* run = FindStartupRun();
    return run != nullptr ? run->seams : kNone;
}

bool Same(const Seams::Declaration& a, const Seams::Declaration& b)
{
    return std::strcmp(a.owner, b.owner) == 0 && a.kind == b.kind && a.dueBy == b.dueBy &&
           a.isFilled == b.isFilled && std::strcmp(a.note, b.note) == 0;
}

const Seams::Declaration* Find(const char* name)
{
    for (const Seams::Declaration& declaration : Declared())
    {
        if (std::strcmp(declaration.name, name) == 0)
            return &declaration;
    }
    return nullptr;
}
} // namespace

const char* GetSeamKindName(SeamKind kind)
{
    switch (kind)
    {
    case SeamKind::Required:
        return "required";
    case SeamKind::Optional:
        return "optional";
    case SeamKind::Unfilled:
        return "unfilled";
    }
    return "";
}

namespace Seams
{
bool Declare(const Declaration& declaration)
{
    const char* name = declaration.name != nullptr ? declaration.name : "";
    if (declaration.name == nullptr || *declaration.name == '\0' || declaration.owner == nullptr ||
        declaration.isFilled == nullptr || declaration.note == nullptr || *declaration.note == '\0' ||
        static_cast<int32_t>(declaration.dueBy) < 0 || declaration.dueBy >= StartupLevel::Count)
    {
        ErrorString(FormatString(
            "Seam '%s' refused: it needs a name, an owner, a probe, a note and a start-up level", name));
        return false;
    }
    if (const Declaration* earlier = Find(name))
    {
        if (Same(*earlier, declaration))
            return true;
        ErrorString(FormatString("Seam '%s' refused: already declared by %s with other values", name,
                                 earlier->owner));
        return false;
    }
    GetOrBeginStartupRun().seams.push_back(declaration);
    return true;
}

bool IsDeclared(const char* name)
{
    return name != nullptr && Find(name) != nullptr;
}

std::vector<State> List()
{
    std::vector<State> states;
    states.reserve(Declared().size());
    for (const Declaration& d : Declared())
        states.push_back(State{d.name, d.owner, d.kind, d.dueBy, d.isFilled(), d.note});
    std::sort(states.begin(), states.end(),
              [](const State& a, const State& b) { return std::strcmp(a.name, b.name) < 0; });
    return states;
}

std::string Describe()
{
    std::string text;
    for (const State& state : List())
    {
        text += FormatString("%s | %s | %s | %s | %s\n", state.name, state.owner, GetSeamKindName(state.kind),
                             state.filled ? "filled" : "empty", state.note);
    }
    return text;
}

int32_t ReportEmptyRequired(StartupLevel level)
{
    int32_t empty = 0;
    // A copy: a probe that declared a seam would move the list under the walk.
    const std::vector<Declaration> declared = Declared();
    for (const Declaration& d : declared)
    {
        if (d.kind != SeamKind::Required || d.dueBy != level || d.isFilled())
            continue;
        ++empty;
        ErrorString(FormatString("Required seam '%s' of %s is empty after the '%s' start-up level (%s)",
                                 d.name, d.owner, GetStartupLevelName(level), d.note));
    }
    return empty;
}
} // namespace Seams
