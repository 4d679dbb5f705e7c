#include "Runtime/Animation/kinemot/MuscleAxes.h"
