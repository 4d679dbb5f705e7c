// The camera depth-normals texture, drawn by replacement ("RenderType"): red and green the view-
// space normal in its stereographic form (x and y over z + 1, divided by 1.7777, moved to 0..1),
// blue and alpha the linear depth (view distance over the far plane) in two 8-bit steps.
// "TransparentCutout" objects drop the texels whose alpha ("_MainTex" alpha times "_Color" alpha)
// is below "_Cutoff", as they draw.
Shader "Hidden/Camera-DepthNormalTexture" {
  SubShader {
    Tags { "RenderType"="Opaque" }
    Fog { Mode Off }
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
varying highp vec4 xlv_NORMALDEPTH;
void main()
{
    xlv_NORMALDEPTH.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    xlv_NORMALDEPTH.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec4 xlv_NORMALDEPTH;

vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    gl_FragData[0] = PackDepthNormal(normalize(xlv_NORMALDEPTH.xyz), xlv_NORMALDEPTH.w);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
out highp vec4 xlv_NORMALDEPTH;
void main()
{
    xlv_NORMALDEPTH.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    xlv_NORMALDEPTH.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
in highp vec4 xlv_NORMALDEPTH;

vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    _glesFragColor = PackDepthNormal(normalize(xlv_NORMALDEPTH.xyz), xlv_NORMALDEPTH.w);
}
#endif
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        "!!GLES"
      }
      SubProgram "gles3 " {
        "!!GLES3"
      }
    }
    }
  }
  SubShader {
    Tags { "RenderType"="TransparentCutout" }
    Fog { Mode Off }
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
uniform vec4 _MainTex_ST;
varying highp vec4 xlv_NORMALDEPTH;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    xlv_NORMALDEPTH.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    xlv_NORMALDEPTH.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying highp vec4 xlv_NORMALDEPTH;
varying mediump vec2 xlv_TEXCOORD0;

vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    if (texture2D(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff)
        discard;
    gl_FragData[0] = PackDepthNormal(normalize(xlv_NORMALDEPTH.xyz), xlv_NORMALDEPTH.w);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
uniform vec4 _MainTex_ST;
out highp vec4 xlv_NORMALDEPTH;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    xlv_NORMALDEPTH.xyz = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    xlv_NORMALDEPTH.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
in highp vec4 xlv_NORMALDEPTH;
in mediump vec2 xlv_TEXCOORD0;

vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    if (texture(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff)
        discard;
    _glesFragColor = PackDepthNormal(normalize(xlv_NORMALDEPTH.xyz), xlv_NORMALDEPTH.w);
}
#endif
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        "!!GLES"
      }
      SubProgram "gles3 " {
        "!!GLES3"
      }
    }
    }
  }
  Fallback Off
}
