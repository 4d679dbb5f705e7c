#include "Classes/App/AppController.h"

// Mesa's software driver keeps a few allocations of its shader compiler until the process
// ends, and the session-bus library SDL's X11 video opens keeps its connection; they are
// theirs, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    return RunPlayerMain(argc, argv);
}
