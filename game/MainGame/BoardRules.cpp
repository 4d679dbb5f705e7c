#include "game/MainGame/BoardRules.h"

namespace BoardRules
{
float ColumnX(int32_t x, int32_t level)
{
    return 0.7f * float(x) - (level == 2 ? 1.0f : 0.3f);
}

float RowHeight(int32_t y, int32_t grid, float screenScale)
{
    if (y == grid)
    {
        // The wide screens compare with the double 1.7, so a scale of 1.7f (slightly above it
        // once widened) still takes the widest height.
        if (double(screenScale) > 1.7)
            return 2.6f;
        if (screenScale > 1.6f && screenScale < 1.7f)
            return 2.64f;
        if ((screenScale > 1.4f && screenScale < 1.6f) || screenScale == 1.6f)
            return 2.56f;
        if (screenScale < 1.4f)
            return 2.46f;
    }
    return 0.7f * float(y) - 2.2f;
}

FallStep StepFall(float height, float targetHeight, float fallSpeed)
{
    const float distance = height - targetHeight;
    height -= distance > fallSpeed ? fallSpeed : distance + 0.01f;
    return {height, height <= targetHeight};
}

float SpinFactor(bool isRotate, bool isDigger, bool isTmpGo, int32_t type)
{
    if (isDigger)
        return 5.0f;
    if (isRotate && !isTmpGo && type != 15)
        return 1.0f;
    return 0.0f;
}

float WallProgress(float bricks)
{
    return bricks >= 0.0f ? bricks / kWholeWall : -1.0f;
}
} // namespace BoardRules
