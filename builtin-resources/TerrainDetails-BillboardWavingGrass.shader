// The terrain's grass billboards: each quad's four vertices stand at its foot and carry their
// corner's offset in the tangent; the corners spread along the camera's right and up axes
// ("_CameraRight", "_CameraUp"), then wave and fade as the waving grass meshes do.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
  Properties {
    _WavingTint ("Fade Color", Color) = (0.7,0.6,0.5,0)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _WaveAndDistance ("Wave and distance", Vector) = (12,3.6,1,1)
    _Cutoff ("Cutoff", Float) = 0.5
  }
  SubShader {
    Tags { "Queue"="Geometry+200" "IgnoreProjector"="True" "RenderType"="Grass" }
    Cull Off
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
attribute vec4 _glesTANGENT;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform vec4 _CameraPosition;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main()
{
    // All four corners of a quad stand at its foot; the tangent's x and y are the corner's
    // offset along the camera's right and up.
    vec4 position = _glesVertex;
    position.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    // _WaveAndDistance: x wave time, y speed, z amount, w the squared detail distance.
    lowp float weight = _glesColor.a;
    // The speed sets how fast the wave runs; neighbouring blades are out of step.
    float phase = dot(position.xz, vec2(0.37, 0.21));
    float wave = sin(6.2831853 * (_WaveAndDistance.x * (10.0 + 40.0 * _WaveAndDistance.y) + phase));
    position.xz += vec2(wave, wave * 0.5) * (_WaveAndDistance.z * 0.05 * weight);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = max(0.0, dot(worldNormal, toLight));
    lowp vec3 light = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    // Bent blades take on the waving tint, by its alpha.
    lowp vec3 tint = mix(vec3(1.0), _WavingTint.rgb * 2.0, clamp(wave * 0.5 + 0.5, 0.0, 1.0) * _WavingTint.a * weight);
    // Full up to half the detail distance, gone at it (_CameraPosition.w is 1 / distance^2).
    vec3 offset = position.xyz - _CameraPosition.xyz;
    lowp float fade = clamp(2.0 * (1.0 - dot(offset, offset) * _CameraPosition.w), 0.0, 1.0);
    xlv_COLOR = vec4(_glesColor.rgb * tint * light, fade);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * position;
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
in vec4 _glesTANGENT;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WaveAndDistance;
uniform lowp vec4 _WavingTint;
uniform vec4 _CameraPosition;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec4 xlv_COLOR;
void main()
{
    // All four corners of a quad stand at its foot; the tangent's x and y are the corner's
    // offset along the camera's right and up.
    vec4 position = _glesVertex;
    position.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    // _WaveAndDistance: x wave time, y speed, z amount, w the squared detail distance.
    lowp float weight = _glesColor.a;
    // The speed sets how fast the wave runs; neighbouring blades are out of step.
    float phase = dot(position.xz, vec2(0.37, 0.21));
    float wave = sin(6.2831853 * (_WaveAndDistance.x * (10.0 + 40.0 * _WaveAndDistance.y) + phase));
    position.xz += vec2(wave, wave * 0.5) * (_WaveAndDistance.z * 0.05 * weight);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = max(0.0, dot(worldNormal, toLight));
    lowp vec3 light = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    // Bent blades take on the waving tint, by its alpha.
    lowp vec3 tint = mix(vec3(1.0), _WavingTint.rgb * 2.0, clamp(wave * 0.5 + 0.5, 0.0, 1.0) * _WavingTint.a * weight);
    // Full up to half the detail distance, gone at it (_CameraPosition.w is 1 / distance^2).
    vec3 offset = position.xyz - _CameraPosition.xyz;
    lowp float fade = clamp(2.0 * (1.0 - dot(offset, offset) * _CameraPosition.w), 0.0, 1.0);
    xlv_COLOR = vec4(_glesColor.rgb * tint * light, fade);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * position;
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
