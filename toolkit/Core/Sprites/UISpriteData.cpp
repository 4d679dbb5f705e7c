#include "toolkit/Core/Sprites/UISpriteData.h"

ZRT_BEGIN_CLASS(UISpriteData, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(name);
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(width);
    ZRT_FIELD(height);
    ZRT_FIELD(borderLeft);
    ZRT_FIELD(borderRight);
    ZRT_FIELD(borderTop);
    ZRT_FIELD(borderBottom);
    ZRT_FIELD(paddingLeft);
    ZRT_FIELD(paddingRight);
    ZRT_FIELD(paddingTop);
    ZRT_FIELD(paddingBottom);
    ZRT_METHOD_NAMED("get_hasBorder", hasBorder);
    ZRT_METHOD_NAMED("get_hasPadding", hasPadding);
    ZRT_METHOD(SetRect);
    ZRT_METHOD(SetPadding);
    ZRT_METHOD(SetBorder);
    ZRT_METHOD(CopyFrom);
    ZRT_METHOD(CopyBorderFrom);
ZRT_END_CLASS()

void UISpriteData::SetRect(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
}

void UISpriteData::SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
    paddingTop = top;
}

void UISpriteData::SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
}

void UISpriteData::CopyFrom(UISpriteData* sd)
{
    zrt::RaiseIfNull(sd);
    name = sd->name;
    SetRect(sd->x, sd->y, sd->width, sd->height);
    CopyBorderFrom(sd);
    SetPadding(sd->paddingLeft, sd->paddingBottom, sd->paddingRight, sd->paddingTop);
}

void UISpriteData::CopyBorderFrom(UISpriteData* sd)
{
    zrt::RaiseIfNull(sd);
    SetBorder(sd->borderLeft, sd->borderBottom, sd->borderRight, sd->borderTop);
}
