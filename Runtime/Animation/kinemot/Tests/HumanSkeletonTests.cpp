#include "Runtime/Animation/kinemot/HumanSkeleton.h"

#include <gtest/gtest.h>
