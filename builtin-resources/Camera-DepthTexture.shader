// The camera depth texture, drawn by replacement ("RenderType"): each object's depth. A depth
// render texture keeps it in its depth buffer; a colour one gets the window depth packed into
// its four 8-bit channels (red the coarsest step). "TransparentCutout" objects drop the texels
// whose alpha ("_MainTex" alpha times "_Color" alpha) is below "_Cutoff", as they draw.
Shader "Hidden/Camera-DepthTexture" {
  SubShader {
    Tags { "RenderType"="Opaque" }
    Fog { Mode Off }
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;

vec4 PackDepth(float depth)
{
    vec4 steps = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * depth);
    return steps - steps.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main()
{
    gl_FragData[0] = PackDepth(gl_FragCoord.z);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;

vec4 PackDepth(float depth)
{
    vec4 steps = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * depth);
    return steps - steps.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main()
{
    _glesFragColor = PackDepth(gl_FragCoord.z);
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
        Bind "texcoord" TexCoord
        SetTexture 0 [_MainTex] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;

vec4 PackDepth(float depth)
{
    vec4 steps = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * depth);
    return steps - steps.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main()
{
    if (texture2D(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff)
        discard;
    gl_FragData[0] = PackDepth(gl_FragCoord.z);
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
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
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
in mediump vec2 xlv_TEXCOORD0;

vec4 PackDepth(float depth)
{
    vec4 steps = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * depth);
    return steps - steps.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
void main()
{
    if (texture(_MainTex, xlv_TEXCOORD0).a * _Color.a < _Cutoff)
        discard;
    _glesFragColor = PackDepth(gl_FragCoord.z);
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
