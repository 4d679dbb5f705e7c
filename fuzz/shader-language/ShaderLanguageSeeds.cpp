// Shader texts covering the grammar's sections, each after a renderer-kind byte.

#include "fuzz/FuzzTarget.h"

#include <string>

namespace
{
constexpr uint8_t kRendererGLES20 = 8;
constexpr uint8_t kRendererGLES30 = 11;

const char* const kTexts[] = {
    "Shader \"A\" { SubShader { Pass { } } }",
    "Shader \"A\" { Category { Cull Off SubShader { Pass { } } } Fallback \"B\", 2 Dependency \"k\" = \"C\" "
    "CustomEditor \"E\" }",
    "Shader \"A\" { SubShader { Tags { \"Queue\" = \"Transparent\" } LOD 200 Pass { Name \"P\" } UsePass "
    "\"B/P\" "
    "GrabPass { } Pass { } } }",
    "Shader \"A\" { Properties { _P (\"p\", Float) = 1 _I (\"i\", Int) = 2 _R (\"r\", Range(0, 2)) = 0.5 "
    "_C (\"c\", Color) = (1,0,0,1) _V (\"v\", Vector) = (1,2,3,4) _T (\"t\", 2D) = \"white\" { } } "
    "SubShader { Pass { } } }",
    "Shader \"A\" { SubShader { Pass { Stencil { Ref 1 Pass Replace } Fog { Mode Off } ZWrite Off ZTest "
    "LEqual "
    "Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB Offset 1, 1 Lighting On Material { Diffuse (1,1,1,1) } "
    "SetTexture [_T] { Combine texture * primary } SetTexture [_U] } } }",
    "Shader \"A\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 } "
    "} } }",
    "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Keywords { \"K1\" \"K2\" } "
    "Bind \"vertex\" Vertex SetTexture 0 [_MainTex] 2D \"!!GLES\n#ifdef VERTEX\nvoid main() {}\n#endif\" } } "
    "Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } } } } }",
    "\xEF\xBB\xBFShader \"A\" {\n#line 10\n SubShader { Pass { } }\n}",
};
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    int index = 0;
    for (const char* text : kTexts)
    {
        for (const uint8_t renderer : {kRendererGLES20, kRendererGLES30})
        {
            std::vector<uint8_t> bytes{renderer};
            bytes.insert(bytes.end(), text, text + std::char_traits<char>::length(text));
            seeds.Add("shader" + std::to_string(index) + "-renderer" + std::to_string(renderer),
                      std::move(bytes));
        }
        ++index;
    }
}
