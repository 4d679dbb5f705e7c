#include "Runtime/Animation/kinemot/MuscleAxes.h"

#include <gtest/gtest.h>
