#include "Runtime/Animation/kinemot/HumanGoals.h"
