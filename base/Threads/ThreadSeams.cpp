#include "base/Threads/ThreadSeams.h"

#include "base/Threads/Thread.h"
#include "base/Utilities/Seams.h"

void DeclareThreadSeams()
{
    ZEMRA_DECLARE_SEAM(
        Thread::AddThreadHooks, SeamKind::Optional, StartupLevel::Scripting, &Thread::HasThreadHooks,
        "the memory manager's temporary allocator and the script heap's thread registration per thread; "
        "empty: threads use the fallback heap and make no script objects");
    ZEMRA_DECLARE_SEAM(Thread::SetSchedulingInterface, SeamKind::Unfilled, StartupLevel::Core,
                       &Thread::HasSchedulingInterface,
                       "the POSIX scheduling calls serve the player; only tests replace them");
    ZEMRA_DECLARE_SEAM(Thread::SetThreadStartHook, SeamKind::Unfilled, StartupLevel::Core,
                       &Thread::HasThreadStartHook,
                       "the system decides whether a thread starts; only tests refuse one");
}
