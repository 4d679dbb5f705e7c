// The plain full-screen copy of image filters and of a camera's final stage: _MainTex as it
// is, over everything (no depth test or write, no culling, no blending).
Shader "Hidden/BlitCopy" {
  Properties {
    _MainTex ("Texture", 2D) = "white" {}
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = texture2D(_MainTex, xlv_TEXCOORD0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
out mediump vec2 xlv_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
in mediump vec2 xlv_TEXCOORD0;
void main()
{
    _glesFragColor = texture(_MainTex, xlv_TEXCOORD0);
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
