// Vertex and fragment texts of OpenGL ES 2.0 and 3.0, in each fog mode and form.

#include "fuzz/FuzzTarget.h"

#include <string>

namespace
{
const char* const kVertexES2 = "#version 100\nattribute highp vec4 _glesVertex;\nuniform highp mat4 "
                               "glstate_matrix_mvp;\nvoid main ()\n{\n  gl_Position = (glstate_matrix_mvp * "
                               "_glesVertex);\n}\n";
const char* const kFragmentES2 =
    "#version 100\nuniform lowp vec4 _Color;\nvoid main ()\n{\n  gl_FragColor = _Color;\n}\n";
const char* const kVertexES3 =
    "#version 300 es\nin highp vec4 _glesVertex;\nuniform highp mat4 "
    "glstate_matrix_mvp;\nout lowp vec4 xlv_COLOR;\nvoid main ()\n{\n  xlv_COLOR = "
    "vec4(1.0);\n  gl_Position = (glstate_matrix_mvp * _glesVertex);\n  xlv_COLOR.w = "
    "0.5;\n}\n";
const char* const kFragmentES3 = "#version 300 es\nin lowp vec4 xlv_COLOR;\nout mediump vec4 "
                                 "_glesFragColor;\nvoid main ()\n{\n  _glesFragColor = xlv_COLOR;\n  "
                                 "_glesFragColor.w = 1.0;\n}\n";
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const struct
    {
        const char* name;
        std::string vertex, fragment;
    } pairs[] = {{"es2", kVertexES2, kFragmentES2}, {"es3", kVertexES3, kFragmentES3}};
    for (const auto& pair : pairs)
    {
        for (uint8_t mode = 0; mode < 6; ++mode)
        {
            std::vector<uint8_t> bytes{uint8_t(mode % 3 | (mode >= 3 ? 4 : 0))};
            AppendFuzzBytes(bytes, uint16_t(pair.vertex.size()));
            bytes.insert(bytes.end(), pair.vertex.begin(), pair.vertex.end());
            bytes.insert(bytes.end(), pair.fragment.begin(), pair.fragment.end());
            seeds.Add(std::string(pair.name) + "-mode" + std::to_string(mode), std::move(bytes));
        }
    }
}
