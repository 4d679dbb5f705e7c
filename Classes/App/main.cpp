#include "Classes/App/AppController.h"

int main(int argc, char** argv)
{
    return RunPlayerMain(argc, argv);
}
