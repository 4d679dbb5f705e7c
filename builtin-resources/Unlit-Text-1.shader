// Glyphs: the font texture's alpha times the vertex colour, clipped by 1 rectangle.
// The OpenGL ES 2.0 fragments clip at mediump: high fragment precision is optional there, and a
// clip position within -1..1 of the panel needs no more (the clip arguments, which the vertices
// read too, are mediump in both halves, as a uniform shared by the two must be).
Shader "Hidden/Unlit/Text 1" {
  Properties {
    _MainTex ("Alpha (A)", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
    Cull Off Lighting Off ZWrite Off Fog { Mode Off } Offset -1, -1
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
uniform highp vec4 _ClipRange0;
varying highp vec2 xlv_TEXCOORD1;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_TEXCOORD1 = _glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
uniform mediump vec4 _ClipArgs0;
varying mediump vec2 xlv_TEXCOORD1;
void main()
{
    lowp vec4 col = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a);
    mediump vec2 factor0 = (vec2(1.0) - abs(xlv_TEXCOORD1)) * _ClipArgs0.xy;
    col.a *= clamp(min(factor0.x, factor0.y), 0.0, 1.0);
    gl_FragData[0] = col;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
uniform highp vec4 _ClipRange0;
out highp vec2 xlv_TEXCOORD1;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_TEXCOORD1 = _glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
uniform highp vec4 _ClipArgs0;
in highp vec2 xlv_TEXCOORD1;
void main()
{
    lowp vec4 col = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture(_MainTex, xlv_TEXCOORD0).a);
    highp vec2 factor0 = (vec2(1.0) - abs(xlv_TEXCOORD1)) * _ClipArgs0.xy;
    col.a *= clamp(min(factor0.x, factor0.y), 0.0, 1.0);
    _glesFragColor = col;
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
