// The terrain's vertex-lit detail meshes: the atlas texture times the vertex colour, lit by
// the main directional light and ambient, cut where the texture's alpha is below "_Cutoff".
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
  Properties {
    _MainTex ("Main Texture", 2D) = "white" {}
    _Cutoff ("Cutoff", Float) = 0.5
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
  Pass {
    Tags { "LightMode"="ForwardBase" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "color" Color
        Bind "texcoord" TexCoord
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main()
{
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = max(0.0, dot(worldNormal, toLight));
    lowp vec3 light = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    xlv_COLOR = vec4(_glesColor.rgb * light, 1.0);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main()
{
    lowp vec4 texel = texture2D(_MainTex, xlv_TEXCOORD0);
    // Alpha: the texture's, faded out towards the detail distance.
    if (texel.a * xlv_COLOR.a < _Cutoff)
        discard;
    gl_FragData[0] = vec4(texel.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "color" Color
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec4 xlv_COLOR;
void main()
{
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = max(0.0, dot(worldNormal, toLight));
    lowp vec3 light = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    xlv_COLOR = vec4(_glesColor.rgb * light, 1.0);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec4 xlv_COLOR;
void main()
{
    lowp vec4 texel = texture(_MainTex, xlv_TEXCOORD0);
    // Alpha: the texture's, faded out towards the detail distance.
    if (texel.a * xlv_COLOR.a < _Cutoff)
        discard;
    _glesFragColor = vec4(texel.rgb * xlv_COLOR.rgb, 1.0);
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
