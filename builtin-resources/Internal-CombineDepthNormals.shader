// The deferred path's depth and normals joined into the depth-normals form of
// "Hidden/Camera-DepthNormalTexture" over a full-screen quad: the window depth of
// "_CameraDepthTexture" made linear (view distance over the far plane) and the world normal
// of "_CameraNormalsTexture" (x 0.5 + 0.5) turned into view space by "_WorldToCamera" (z
// towards the viewer).
Shader "Hidden/Internal-CombineDepthNormals" {
  SubShader {
    ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Pass {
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
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _WorldToCamera;
varying highp vec2 xlv_TEXCOORD0;
vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 world = texture2D(_CameraNormalsTexture, xlv_TEXCOORD0).xyz * 2.0 - 1.0;
    vec3 view = mat3(_WorldToCamera) * world;
    gl_FragData[0] = PackDepthNormal(normalize(vec3(view.xy, -view.z)), depth);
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
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _WorldToCamera;
in highp vec2 xlv_TEXCOORD0;
vec4 PackDepthNormal(vec3 normal, float depth)
{
    vec2 stereo = normal.xy / (normal.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 steps = fract(vec2(1.0, 255.0) * depth);
    steps.x -= steps.y / 255.0;
    return vec4(stereo, steps);
}
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 world = texture(_CameraNormalsTexture, xlv_TEXCOORD0).xyz * 2.0 - 1.0;
    vec3 view = mat3(_WorldToCamera) * world;
    _glesFragColor = PackDepthNormal(normalize(vec3(view.xy, -view.z)), depth);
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
