// Sprites: the sprite's texture ("_MainTex", which each sprite renderer sets in its own
// properties) times the renderer's colour in the vertices and the material's "_Color",
// blended over the scene with premultiplied alpha; no culling, no depth write, no fog.
Shader "Sprites/Default" {
  Properties {
    _MainTex ("Sprite Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1,1,1,1)
  }
  SubShader {
    Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
    Cull Off Lighting Off ZWrite Off Fog { Mode Off }
    Blend One OneMinusSrcAlpha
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
uniform mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    xlv_COLOR = _glesColor * _Color;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    lowp vec4 col = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
    gl_FragData[0] = vec4(col.rgb * col.a, col.a);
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
uniform mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    xlv_COLOR = _glesColor * _Color;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
void main()
{
    lowp vec4 col = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
    _glesFragColor = vec4(col.rgb * col.a, col.a);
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
