#include "Runtime/Animation/kinemot/HumanGoals.h"

#include <gtest/gtest.h>
