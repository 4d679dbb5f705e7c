// The screen-space blur of collected shadows with its taps turned per pixel: the eight offsets
// "_BlurOffsets0" to "_BlurOffsets7" (texels, already scaled by the softness) rotated by an
// angle hashed from the pixel's screen position, so neighbouring pixels sample different
// places and the eight taps smooth like more; spread wider for nearer pixels
// ("zemra_ShadowBlurParams".y / depth, at most 1), averaging only the taps whose depth lies
// within "zemra_ShadowBlurParams".x of the pixel's own. Depth as the collector stores it:
// blue and alpha.
Shader "Hidden/Shadow-ScreenBlurRotated" {
  Properties {
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 zemra_ShadowBlurParams;
uniform vec4 _BlurOffsets0;
uniform vec4 _BlurOffsets1;
uniform vec4 _BlurOffsets2;
uniform vec4 _BlurOffsets3;
uniform vec4 _BlurOffsets4;
uniform vec4 _BlurOffsets5;
uniform vec4 _BlurOffsets6;
uniform vec4 _BlurOffsets7;
varying highp vec2 xlv_TEXCOORD0;
float sum;
float count;
float centreDepth;
float spread;
vec2 rotation;
void Tap(vec4 offset)
{
    vec2 turned = vec2(offset.x * rotation.x - offset.y * rotation.y, offset.x * rotation.y + offset.y * rotation.x);
    vec4 tapValue = texture2D(_MainTex, xlv_TEXCOORD0 + turned * spread);
    float depth = dot(tapValue.zw, vec2(1.0, 1.0 / 255.0));
    if (abs(depth - centreDepth) < zemra_ShadowBlurParams.x)
    {
        sum += tapValue.x;
        count += 1.0;
    }
}
void main()
{
    vec4 centre = texture2D(_MainTex, xlv_TEXCOORD0);
    centreDepth = dot(centre.zw, vec2(1.0, 1.0 / 255.0));
    spread = min(zemra_ShadowBlurParams.y / max(centreDepth, 0.0001), 1.0);
    float angle = fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    rotation = vec2(cos(angle), sin(angle));
    sum = centre.x;
    count = 1.0;
    Tap(_BlurOffsets0);
    Tap(_BlurOffsets1);
    Tap(_BlurOffsets2);
    Tap(_BlurOffsets3);
    Tap(_BlurOffsets4);
    Tap(_BlurOffsets5);
    Tap(_BlurOffsets6);
    Tap(_BlurOffsets7);
    gl_FragData[0] = vec4(sum / count, 0.0, centre.zw);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform vec4 zemra_ShadowBlurParams;
uniform vec4 _BlurOffsets0;
uniform vec4 _BlurOffsets1;
uniform vec4 _BlurOffsets2;
uniform vec4 _BlurOffsets3;
uniform vec4 _BlurOffsets4;
uniform vec4 _BlurOffsets5;
uniform vec4 _BlurOffsets6;
uniform vec4 _BlurOffsets7;
in highp vec2 xlv_TEXCOORD0;
float sum;
float count;
float centreDepth;
float spread;
vec2 rotation;
void Tap(vec4 offset)
{
    vec2 turned = vec2(offset.x * rotation.x - offset.y * rotation.y, offset.x * rotation.y + offset.y * rotation.x);
    vec4 tapValue = texture(_MainTex, xlv_TEXCOORD0 + turned * spread);
    float depth = dot(tapValue.zw, vec2(1.0, 1.0 / 255.0));
    if (abs(depth - centreDepth) < zemra_ShadowBlurParams.x)
    {
        sum += tapValue.x;
        count += 1.0;
    }
}
void main()
{
    vec4 centre = texture(_MainTex, xlv_TEXCOORD0);
    centreDepth = dot(centre.zw, vec2(1.0, 1.0 / 255.0));
    spread = min(zemra_ShadowBlurParams.y / max(centreDepth, 0.0001), 1.0);
    float angle = fract(sin(dot(floor(gl_FragCoord.xy), vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    rotation = vec2(cos(angle), sin(angle));
    sum = centre.x;
    count = 1.0;
    Tap(_BlurOffsets0);
    Tap(_BlurOffsets1);
    Tap(_BlurOffsets2);
    Tap(_BlurOffsets3);
    Tap(_BlurOffsets4);
    Tap(_BlurOffsets5);
    Tap(_BlurOffsets6);
    Tap(_BlurOffsets7);
    _glesFragColor = vec4(sum / count, 0.0, centre.zw);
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
