// Transfer of ZemraPropertySheet; included by SavedPropertySheet.h only.

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"

#include <utility>

namespace SavedPropertySheetDetail
{
// A property name as it travels: its text, never the process-local ID.
struct PropertyNameField
{
    std::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    bool operator<(const PropertyNameField& other) const { return name < other.name; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

struct Vector2Field
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// A texture reference: the instance ID in memory, (file ID, path ID) in a file.
struct TextureReferenceField
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(instanceID, GetTypeString());
    }
};

struct TexEnvField
{
    TextureReferenceField texture;
    Vector2Field scale, offset;
    static const char* GetTypeString() { return "ZemraTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale", 0x200000);
        transfer.Transfer(offset, "m_Offset", 0x200000);
    }
};

struct ColorField
{
    float r = 0, g = 0, b = 0, a = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

// std::map orders names bytewise and keeps the first of equal keys on insertion.
template <class Value> using NamedMap = std::map<PropertyNameField, Value>;

template <class Value, class Field, class ToField>
NamedMap<Field> ToNamed(const std::map<int, Value>& byID, ToField toField)
{
    NamedMap<Field> named;
    for (const auto& entry : byID)
        named.emplace(PropertyNameField{FastPropertyName::GetName(entry.first)}, toField(entry.second));
    return named;
}

template <class Value, class Field, class FromField>
void FromNamed(const NamedMap<Field>& named, std::map<int, Value>& byID, FromField fromField)
{
    byID.clear();
    for (const auto& entry : named)
        byID.emplace(FastPropertyName::Init(entry.first.name.c_str()), fromField(entry.second));
}
} // namespace SavedPropertySheetDetail

template <class TransferFunction> void ZemraPropertySheet::Transfer(TransferFunction& transfer)
{
    using namespace SavedPropertySheetDetail;
    transfer.SetVersion(kVersion);
    auto texToField = [](const ZemraTexEnv& t) {
        return TexEnvField{{t.m_Texture}, {t.m_Scale[0], t.m_Scale[1]}, {t.m_Offset[0], t.m_Offset[1]}};
    };
    auto texFromField = [](const TexEnvField& f)
    {
        ZemraTexEnv t;
        t.m_Texture = f.texture.instanceID;
        t.m_Scale[0] = f.scale.x;
        t.m_Scale[1] = f.scale.y;
        t.m_Offset[0] = f.offset.x;
        t.m_Offset[1] = f.offset.y;
        return t;
    };
    auto same = [](float v) { return v; };
    auto colorToField = [](const SavedColor& c) { return ColorField{c.r, c.g, c.b, c.a}; };
    auto colorFromField = [](const ColorField& f) { return SavedColor{f.r, f.g, f.b, f.a}; };

    NamedMap<TexEnvField> texEnvs = ToNamed<ZemraTexEnv, TexEnvField>(m_TexEnvs, texToField);
    NamedMap<float> floats = ToNamed<float, float>(m_Floats, same);
    NamedMap<ColorField> colors = ToNamed<SavedColor, ColorField>(m_Colors, colorToField);
    transfer.Transfer(texEnvs, "m_TexEnvs");
    transfer.Transfer(floats, "m_Floats");
    transfer.Transfer(colors, "m_Colors");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping())
    {
        FromNamed(texEnvs, m_TexEnvs, texFromField);
        FromNamed(floats, m_Floats, same);
        FromNamed(colors, m_Colors, colorFromField);
    }
}
