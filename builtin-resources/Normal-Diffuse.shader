// Lambert lighting by the main directional light plus ambient, in one forward pass.
Shader "Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    LOD 200
    Pass {
      Name "FORWARD"
      Tags { "LightMode"="ForwardBase" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Vector 0 [_Color]
        Vector 1 [_MainTex_ST]
        SetTexture 0 [_MainTex] 2D
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_TEXCOORD1;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    lowp float lambert = max(0.0, dot(worldNormal, normalize(_WorldSpaceLightPos0.xyz)));
    xlv_TEXCOORD1 = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_TEXCOORD1;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    gl_FragData[0] = vec4(albedo.rgb * xlv_TEXCOORD1, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Vector 0 [_Color]
        Vector 1 [_MainTex_ST]
        SetTexture 0 [_MainTex] 2D
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_TEXCOORD1;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    lowp float lambert = max(0.0, dot(worldNormal, normalize(_WorldSpaceLightPos0.xyz)));
    xlv_TEXCOORD1 = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_TEXCOORD1;
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    _glesFragColor = vec4(albedo.rgb * xlv_TEXCOORD1, albedo.a);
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
