#include "Runtime/Animation/kinemot/HumanBody.h"
