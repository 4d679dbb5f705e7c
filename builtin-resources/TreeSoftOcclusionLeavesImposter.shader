// The imposter picture of tree leaves (the terrain renders every tree prototype into its strip
// of the imposter texture with it): two-sided, lit by the terrain's tree lights and ambient;
// alpha 0.5 and more where the leaves are.
Shader "Hidden/TerrainEngine/Soft Occlusion Leaves Imposter" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Main Texture", 2D) = "white" {}
    _HalfOverCutoff ("0.5 / cutoff", Float) = 1
  }
  SubShader {
    Cull Off
  Pass {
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
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 _MainTex_ST;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightDirections1;
uniform vec4 _TerrainTreeLightDirections2;
uniform vec4 _TerrainTreeLightDirections3;
uniform lowp vec4 _TerrainTreeLightColors0;
uniform lowp vec4 _TerrainTreeLightColors1;
uniform lowp vec4 _TerrainTreeLightColors2;
uniform lowp vec4 _TerrainTreeLightColors3;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
lowp vec3 Light(vec3 normal, vec4 direction, lowp vec4 colour)
{
    return colour.rgb * (abs(dot(normal, direction.xyz))) * 2.0;
}
void main()
{
    // The picture of the tree at the origin, lit by the terrain's four tree lights (towards
    // the light in xyz; unused slots have no colour) and ambient.
    vec3 normal = normalize(_glesNormal);
    xlv_LIGHT = glstate_lightmodel_ambient.rgb * 2.0 + Light(normal, _TerrainTreeLightDirections0, _TerrainTreeLightColors0) +
                Light(normal, _TerrainTreeLightDirections1, _TerrainTreeLightColors1) +
                Light(normal, _TerrainTreeLightDirections2, _TerrainTreeLightColors2) +
                Light(normal, _TerrainTreeLightDirections3, _TerrainTreeLightColors3);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * (_TerrainEngineBendTree * vec4(_glesVertex.xyz, 0.0) + vec4(0.0, 0.0, 0.0, 1.0));
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _HalfOverCutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
void main()
{
    // Alpha 0.5 and more where the tree is (its own cut-off scaled to 0.5), which the
    // billboards keep; the background keeps the clear's 0.
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float alpha = albedo.a * _HalfOverCutoff;
    if (alpha < 0.5)
        discard;
    gl_FragData[0] = vec4(albedo.rgb * xlv_LIGHT, 1.0);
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
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 _MainTex_ST;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightDirections1;
uniform vec4 _TerrainTreeLightDirections2;
uniform vec4 _TerrainTreeLightDirections3;
uniform lowp vec4 _TerrainTreeLightColors0;
uniform lowp vec4 _TerrainTreeLightColors1;
uniform lowp vec4 _TerrainTreeLightColors2;
uniform lowp vec4 _TerrainTreeLightColors3;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
lowp vec3 Light(vec3 normal, vec4 direction, lowp vec4 colour)
{
    return colour.rgb * (abs(dot(normal, direction.xyz))) * 2.0;
}
void main()
{
    // The picture of the tree at the origin, lit by the terrain's four tree lights (towards
    // the light in xyz; unused slots have no colour) and ambient.
    vec3 normal = normalize(_glesNormal);
    xlv_LIGHT = glstate_lightmodel_ambient.rgb * 2.0 + Light(normal, _TerrainTreeLightDirections0, _TerrainTreeLightColors0) +
                Light(normal, _TerrainTreeLightDirections1, _TerrainTreeLightColors1) +
                Light(normal, _TerrainTreeLightDirections2, _TerrainTreeLightColors2) +
                Light(normal, _TerrainTreeLightDirections3, _TerrainTreeLightColors3);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * (_TerrainEngineBendTree * vec4(_glesVertex.xyz, 0.0) + vec4(0.0, 0.0, 0.0, 1.0));
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _HalfOverCutoff;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
void main()
{
    // Alpha 0.5 and more where the tree is (its own cut-off scaled to 0.5), which the
    // billboards keep; the background keeps the clear's 0.
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float alpha = albedo.a * _HalfOverCutoff;
    if (alpha < 0.5)
        discard;
    _glesFragColor = vec4(albedo.rgb * xlv_LIGHT, 1.0);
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
