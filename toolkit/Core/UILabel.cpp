#include "toolkit/Core/UILabel.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(UILabel, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mTrueTypeFont).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mText).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mFontSize).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mSpacingY).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mWidth).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_FIELD(mHeight).Private().Attribute<ZemraEngine::SerializeField>();
    ZRT_METHOD_NAMED("get_text", text);
    ZRT_METHOD(set_text);
    ZRT_METHOD_NAMED("get_ambigiousFont", ambigiousFont);
    ZRT_METHOD_NAMED("get_fontSize", fontSize);
    ZRT_METHOD_NAMED("get_spacingY", spacingY);
    ZRT_METHOD_NAMED("get_width", width);
    ZRT_METHOD_NAMED("get_height", height);
ZRT_END_CLASS()

std::vector<std::string> UILabel::WrapText(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}
