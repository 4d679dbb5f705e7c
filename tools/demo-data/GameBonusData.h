#pragma once
// The bonus game's scene "4_VUZA" as its controller and its ball look it up.

#include "tools/demo-data/GameScenes.h"

GameSceneDescription BonusGameScene();
