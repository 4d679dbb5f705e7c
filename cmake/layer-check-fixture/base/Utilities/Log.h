#pragma once
#include "Runtime/Player/Player.h"
