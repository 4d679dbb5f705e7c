#include "Runtime/Animation/kinemot/HumanSkeleton.h"
