#include "Runtime/Animation/kinemot/HandPoses.h"
