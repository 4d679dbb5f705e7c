#include "Runtime/Animation/kinemot/HumanPoses.h"
