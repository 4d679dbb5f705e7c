#include "platform/shell/ShellAuthorization.h"

#include "base/Utilities/Settings.h"

namespace
{
struct PendingPrompt
{
    int32_t modes = 0;
    int64_t framesLeft = 0;
    bool pending = false;
};

PendingPrompt& Prompt()
{
    static PendingPrompt prompt;
    return prompt;
}
} // namespace

void RequestShellAuthorization(int32_t modes)
{
    PendingPrompt& prompt = Prompt();
    prompt.modes = modes;
    prompt.framesLeft = Settings::GetInt("authorization.answer_frames", 60);
    prompt.pending = true;
}

void CancelShellAuthorization()
{
    Prompt().pending = false;
}

bool IsShellAuthorizationPending()
{
    return Prompt().pending;
}

bool PumpShellAuthorization(bool& allowed)
{
    PendingPrompt& prompt = Prompt();
    if (!prompt.pending || --prompt.framesLeft > 0)
        return false;
    prompt.pending = false;
    const int64_t granted = Settings::GetInt("authorization.granted", 3);
    allowed = (int64_t(prompt.modes) & ~granted) == 0;
    return true;
}
