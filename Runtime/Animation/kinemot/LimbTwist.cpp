#include "Runtime/Animation/kinemot/LimbTwist.h"
