#include "Classes/App/AppController.h"

// Mesa's software driver keeps a few allocations of its shader compiler until the process
// ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

int main(int argc, char** argv)
{
    return RunPlayerMain(argc, argv);
}
