#include "Runtime/Animation/kinemot/HumanPoses.h"

#include <gtest/gtest.h>
