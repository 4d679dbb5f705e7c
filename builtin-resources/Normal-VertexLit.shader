// Lighting per vertex by up to four of the object's vertex lights and the ambient, or the
// object's baked lightmap; and the pass that draws it into shadow maps (depth for directional
// and spot lights, the distance to a point light in its cube map).
Shader "VertexLit" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    LOD 100
  Pass {
    Tags { "LightMode"="Vertex" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _MainTex_ST;
uniform lowp vec4 _Color;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 zemra_LightColor0;
uniform vec4 zemra_LightColor1;
uniform vec4 zemra_LightColor2;
uniform vec4 zemra_LightColor3;
uniform vec4 zemra_LightPosition0;
uniform vec4 zemra_LightPosition1;
uniform vec4 zemra_LightPosition2;
uniform vec4 zemra_LightPosition3;
uniform vec4 zemra_SpotDirection0;
uniform vec4 zemra_SpotDirection1;
uniform vec4 zemra_SpotDirection2;
uniform vec4 zemra_SpotDirection3;
uniform vec4 zemra_LightAtten0;
uniform vec4 zemra_LightAtten1;
uniform vec4 zemra_LightAtten2;
uniform vec4 zemra_LightAtten3;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_COLOR;
// One vertex light in view space: a directional light's position is the direction towards it
// (w 0); a spot light's attenuation holds the cosine of its half angle and the fade's factor
// (x not below 0), every light's the quadratic factor (z) and the squared range (w).
vec3 VertexLight(vec3 eyePosition, vec3 eyeNormal, vec4 position, vec3 spotDirection, vec4 atten, vec3 color)
{
    vec3 toLight = position.xyz - eyePosition * position.w;
    float squared = dot(toLight, toLight);
    float reach = 1.0 / (1.0 + squared * atten.z);
    if (position.w != 0.0 && squared > atten.w)
        reach = 0.0;
    toLight *= inversesqrt(max(squared, 1.0e-8));
    if (atten.x >= 0.0)
        reach *= clamp((max(dot(toLight, spotDirection), 0.0) - atten.x) * atten.y, 0.0, 1.0);
    return color * (max(dot(eyeNormal, toLight), 0.0) * reach);
}
void main()
{
    vec3 eyePosition = (glstate_matrix_modelview0 * _glesVertex).xyz;
    vec3 eyeNormal = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    vec3 lit = glstate_lightmodel_ambient.rgb;
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition0, zemra_SpotDirection0.xyz, zemra_LightAtten0, zemra_LightColor0.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition1, zemra_SpotDirection1.xyz, zemra_LightAtten1, zemra_LightColor1.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition2, zemra_SpotDirection2.xyz, zemra_LightAtten2, zemra_LightColor2.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition3, zemra_SpotDirection3.xyz, zemra_LightAtten3, zemra_LightColor3.rgb);
    xlv_COLOR = lit * _Color.rgb;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_COLOR;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0);
    gl_FragData[0] = vec4(albedo.rgb * xlv_COLOR * 2.0, albedo.a * _Color.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _MainTex_ST;
uniform lowp vec4 _Color;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 zemra_LightColor0;
uniform vec4 zemra_LightColor1;
uniform vec4 zemra_LightColor2;
uniform vec4 zemra_LightColor3;
uniform vec4 zemra_LightPosition0;
uniform vec4 zemra_LightPosition1;
uniform vec4 zemra_LightPosition2;
uniform vec4 zemra_LightPosition3;
uniform vec4 zemra_SpotDirection0;
uniform vec4 zemra_SpotDirection1;
uniform vec4 zemra_SpotDirection2;
uniform vec4 zemra_SpotDirection3;
uniform vec4 zemra_LightAtten0;
uniform vec4 zemra_LightAtten1;
uniform vec4 zemra_LightAtten2;
uniform vec4 zemra_LightAtten3;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_COLOR;
// One vertex light in view space: a directional light's position is the direction towards it
// (w 0); a spot light's attenuation holds the cosine of its half angle and the fade's factor
// (x not below 0), every light's the quadratic factor (z) and the squared range (w).
vec3 VertexLight(vec3 eyePosition, vec3 eyeNormal, vec4 position, vec3 spotDirection, vec4 atten, vec3 color)
{
    vec3 toLight = position.xyz - eyePosition * position.w;
    float squared = dot(toLight, toLight);
    float reach = 1.0 / (1.0 + squared * atten.z);
    if (position.w != 0.0 && squared > atten.w)
        reach = 0.0;
    toLight *= inversesqrt(max(squared, 1.0e-8));
    if (atten.x >= 0.0)
        reach *= clamp((max(dot(toLight, spotDirection), 0.0) - atten.x) * atten.y, 0.0, 1.0);
    return color * (max(dot(eyeNormal, toLight), 0.0) * reach);
}
void main()
{
    vec3 eyePosition = (glstate_matrix_modelview0 * _glesVertex).xyz;
    vec3 eyeNormal = normalize(mat3(glstate_matrix_invtrans_modelview0) * _glesNormal);
    vec3 lit = glstate_lightmodel_ambient.rgb;
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition0, zemra_SpotDirection0.xyz, zemra_LightAtten0, zemra_LightColor0.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition1, zemra_SpotDirection1.xyz, zemra_LightAtten1, zemra_LightColor1.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition2, zemra_SpotDirection2.xyz, zemra_LightAtten2, zemra_LightColor2.rgb);
    lit += VertexLight(eyePosition, eyeNormal, zemra_LightPosition3, zemra_SpotDirection3.xyz, zemra_LightAtten3, zemra_LightColor3.rgb);
    xlv_COLOR = lit * _Color.rgb;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_COLOR;
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0);
    _glesFragColor = vec4(albedo.rgb * xlv_COLOR * 2.0, albedo.a * _Color.a);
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
  Pass {
    Tags { "LightMode"="VertexLM" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform mat4 zemra_LightmapMatrix;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_LIGHTMAP;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_LIGHTMAP = (zemra_LightmapMatrix * vec4(_glesMultiTexCoord1.xy, 0.0, 1.0)).xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D zemra_Lightmap;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec2 xlv_LIGHTMAP;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    gl_FragData[0] = vec4(albedo.rgb * baked, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform mat4 zemra_LightmapMatrix;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec2 xlv_LIGHTMAP;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_LIGHTMAP = (zemra_LightmapMatrix * vec4(_glesMultiTexCoord1.xy, 0.0, 1.0)).xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform sampler2D zemra_Lightmap;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec2 xlv_LIGHTMAP;
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    _glesFragColor = vec4(albedo.rgb * baked, albedo.a);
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
  Pass {
    Name "ShadowCaster"
    Tags { "LightMode"="ShadowCaster" }
    Fog { Mode Off }
    ZWrite On ZTest LEqual Cull Off
    Program "vp" {
      SubProgram "gles " {
        Keywords { "SHADOWS_DEPTH" }
        Bind "vertex" Vertex
        "!!GLES
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_TOLIGHT;
#else
uniform vec4 zemra_LightShadowBias;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    xlv_TOLIGHT = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
#else
    // Pushed away from the light by the bias; a directional light's casters behind the near
    // plane are flattened onto it, so that they still cast.
    gl_Position.z += zemra_LightShadowBias.x;
    if (zemra_LightShadowBias.y > 0.0)
        gl_Position.z = max(gl_Position.z, -gl_Position.w);
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_TOLIGHT;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    // The distance to the light in its range's units, in four bytes.
    highp vec4 bytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(xlv_TOLIGHT) * _LightPositionRange.w, 0.999));
    bytes -= bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    gl_FragData[0] = bytes;
#else
    gl_FragData[0] = vec4(0.0);
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_DEPTH" }
        Bind "vertex" Vertex
        "!!GLES3
#version 300 es
#define SHADOWS_DEPTH 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
out highp vec3 xlv_TOLIGHT;
#else
uniform vec4 zemra_LightShadowBias;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    xlv_TOLIGHT = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
#else
    // Pushed away from the light by the bias; a directional light's casters behind the near
    // plane are flattened onto it, so that they still cast.
    gl_Position.z += zemra_LightShadowBias.x;
    if (zemra_LightShadowBias.y > 0.0)
        gl_Position.z = max(gl_Position.z, -gl_Position.w);
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
in highp vec3 xlv_TOLIGHT;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    // The distance to the light in its range's units, in four bytes.
    highp vec4 bytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(xlv_TOLIGHT) * _LightPositionRange.w, 0.999));
    bytes -= bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    _glesFragColor = bytes;
#else
    _glesFragColor = vec4(0.0);
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_CUBE" }
        Bind "vertex" Vertex
        "!!GLES
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_TOLIGHT;
#else
uniform vec4 zemra_LightShadowBias;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    xlv_TOLIGHT = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
#else
    // Pushed away from the light by the bias; a directional light's casters behind the near
    // plane are flattened onto it, so that they still cast.
    gl_Position.z += zemra_LightShadowBias.x;
    if (zemra_LightShadowBias.y > 0.0)
        gl_Position.z = max(gl_Position.z, -gl_Position.w);
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_TOLIGHT;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    // The distance to the light in its range's units, in four bytes.
    highp vec4 bytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(xlv_TOLIGHT) * _LightPositionRange.w, 0.999));
    bytes -= bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    gl_FragData[0] = bytes;
#else
    gl_FragData[0] = vec4(0.0);
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_CUBE" }
        Bind "vertex" Vertex
        "!!GLES3
#version 300 es
#define SHADOWS_CUBE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
#ifdef SHADOWS_CUBE
uniform mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
out highp vec3 xlv_TOLIGHT;
#else
uniform vec4 zemra_LightShadowBias;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
#ifdef SHADOWS_CUBE
    xlv_TOLIGHT = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
#else
    // Pushed away from the light by the bias; a directional light's casters behind the near
    // plane are flattened onto it, so that they still cast.
    gl_Position.z += zemra_LightShadowBias.x;
    if (zemra_LightShadowBias.y > 0.0)
        gl_Position.z = max(gl_Position.z, -gl_Position.w);
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
in highp vec3 xlv_TOLIGHT;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    // The distance to the light in its range's units, in four bytes.
    highp vec4 bytes = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * min(length(xlv_TOLIGHT) * _LightPositionRange.w, 0.999));
    bytes -= bytes.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    _glesFragColor = bytes;
#else
    _glesFragColor = vec4(0.0);
#endif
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
