// Halos: the glow's falloff ("_HaloFalloff", the render settings' halo texture or the built-in
// falloff: its alpha) times the halo's vertex colour, added onto the frame; tested against the
// scene's depth but not written, no culling, no fog. The colour's alpha only says whether the
// halo shows: a light's halo already carries its strength and intensity in its colour, and
// carries them again in its alpha.
Shader "Hidden/Internal-Halo" {
  SubShader {
    Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Overlay" }
    ZWrite Off Cull Off Lighting Off Fog { Mode Off }
    Blend One One
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        SetTexture 0 [_HaloFalloff] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _HaloFalloff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    lowp float falloff = texture2D(_HaloFalloff, xlv_TEXCOORD0).a;
    if (xlv_COLOR.a <= 0.0)
        discard;
    gl_FragData[0] = vec4(xlv_COLOR.rgb * falloff, falloff * xlv_COLOR.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        SetTexture 0 [_HaloFalloff] 2D
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _HaloFalloff;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
void main()
{
    lowp float falloff = texture(_HaloFalloff, xlv_TEXCOORD0).a;
    if (xlv_COLOR.a <= 0.0)
        discard;
    _glesFragColor = vec4(xlv_COLOR.rgb * falloff, falloff * xlv_COLOR.a);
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
