#include "platform/shell/ShellAuthorization.h"

#include "base/Utilities/Settings.h"
#include "platform/shell/ShellState.h"

void RequestShellAuthorization(int32_t modes)
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return;
    ShellAuthorizationPrompt& prompt = shell->authorization;
    prompt.modes = modes;
    prompt.framesLeft = Settings::GetInt("authorization.answer_frames", 60);
    prompt.pending = true;
}

void CancelShellAuthorization()
{
    if (ShellState* shell = GetShellState())
        shell->authorization.pending = false;
}

bool IsShellAuthorizationPending()
{
    const ShellState* shell = GetShellState();
    return shell != nullptr && shell->authorization.pending;
}

bool PumpShellAuthorization(bool& allowed)
{
    ShellState* shell = GetShellState();
    if (shell == nullptr)
        return false;
    ShellAuthorizationPrompt& prompt = shell->authorization;
    if (!prompt.pending || --prompt.framesLeft > 0)
        return false;
    prompt.pending = false;
    const int64_t granted = Settings::GetInt("authorization.granted", 3);
    allowed = (int64_t(prompt.modes) & ~granted) == 0;
    return true;
}
