// Tree leaves, two-sided: the texture times "_Color", cut where its alpha is below "_Cutoff",
// lit by the main directional light from either side and ambient; the terrain's trees scale,
// bend, sway and flatten by the properties the terrain gives them (outside a terrain "_Wind"
// sways them), and cast shadows placed and cut alike. Their imposter pictures draw with the
// billboard shader it names.
Shader "Nature/Soft Occlusion Leaves" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Main Texture", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Range(0,1)) = 0.5
    _Scale ("Scale", Vector) = (1,1,1,1)
    _SquashAmount ("Squash", Float) = 1
    _SquashPlaneNormal ("Squash Plane Normal", Vector) = (0,0,1,0)
  }
  Dependency "BillboardShader" = "Hidden/TerrainEngine/Soft Occlusion Leaves Imposter"
  SubShader {
    Tags { "Queue"="AlphaTest" "IgnoreProjector"="True" "RenderType"="TreeTransparentCutout" }
    Cull Off
  Pass {
    Tags { "LightMode"="ForwardBase" }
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
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Time;
uniform vec4 _MainTex_ST;
uniform vec4 _Scale;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _Wind;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
void main()
{
    // The terrain draws a tree unscaled at its place: _Scale holds its width and height
    // scales, _TerrainEngineBendTree the wind's bend (none outside a terrain: its last
    // element is 0 there).
    vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    vec3 normal = _glesNormal;
    if (_TerrainEngineBendTree[3][3] != 0.0)
    {
        position.xyz = (_TerrainEngineBendTree * vec4(position.xyz, 0.0)).xyz;
        normal = (_TerrainEngineBendTree * vec4(normal, 0.0)).xyz;
    }
    // Sway with the wind (its force in xyz, its strength in w), more towards the top.
    vec3 place = (_Object2World * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float sway = sin(_Time.y * 3.0 + dot(place, vec3(0.37, 0.0, 0.29)));
    position.xyz += _Wind.xyz * (sway * 0.02 * max(position.y, 0.0));
    // Between the billboard distance and the end of the cross-fade the tree flattens onto the
    // plane facing the camera: _SquashAmount 1 is the full tree.
    vec3 planeNormal = _SquashPlaneNormal.xyz;
    vec3 flattened = position.xyz - planeNormal * (dot(planeNormal, position.xyz) + _SquashPlaneNormal.w);
    position.xyz = mix(flattened, position.xyz, _SquashAmount);
    vec3 worldNormal = normalize(mat3(_Object2World) * normal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = abs(dot(worldNormal, toLight));
    xlv_LIGHT = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    if (albedo.a < _Cutoff)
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
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Time;
uniform vec4 _MainTex_ST;
uniform vec4 _Scale;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _Wind;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
void main()
{
    // The terrain draws a tree unscaled at its place: _Scale holds its width and height
    // scales, _TerrainEngineBendTree the wind's bend (none outside a terrain: its last
    // element is 0 there).
    vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    vec3 normal = _glesNormal;
    if (_TerrainEngineBendTree[3][3] != 0.0)
    {
        position.xyz = (_TerrainEngineBendTree * vec4(position.xyz, 0.0)).xyz;
        normal = (_TerrainEngineBendTree * vec4(normal, 0.0)).xyz;
    }
    // Sway with the wind (its force in xyz, its strength in w), more towards the top.
    vec3 place = (_Object2World * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float sway = sin(_Time.y * 3.0 + dot(place, vec3(0.37, 0.0, 0.29)));
    position.xyz += _Wind.xyz * (sway * 0.02 * max(position.y, 0.0));
    // Between the billboard distance and the end of the cross-fade the tree flattens onto the
    // plane facing the camera: _SquashAmount 1 is the full tree.
    vec3 planeNormal = _SquashPlaneNormal.xyz;
    vec3 flattened = position.xyz - planeNormal * (dot(planeNormal, position.xyz) + _SquashPlaneNormal.w);
    position.xyz = mix(flattened, position.xyz, _SquashAmount);
    vec3 worldNormal = normalize(mat3(_Object2World) * normal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    lowp float lambert = abs(dot(worldNormal, toLight));
    xlv_LIGHT = _LightColor0.rgb * lambert * 2.0 + glstate_lightmodel_ambient.rgb * 2.0;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    if (albedo.a < _Cutoff)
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
  // Into shadow maps: the tree placed as above, the leaves cut where their alpha is below "_Cutoff".
  Pass {
    Name "ShadowCaster"
    Tags { "LightMode"="ShadowCaster" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Time;
uniform vec4 _Scale;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _Wind;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    // The same placement as the colour pass: scale, bend, sway and flatten.
    vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    if (_TerrainEngineBendTree[3][3] != 0.0)
        position.xyz = (_TerrainEngineBendTree * vec4(position.xyz, 0.0)).xyz;
    vec3 place = (_Object2World * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float sway = sin(_Time.y * 3.0 + dot(place, vec3(0.37, 0.0, 0.29)));
    position.xyz += _Wind.xyz * (sway * 0.02 * max(position.y, 0.0));
    vec3 planeNormal = _SquashPlaneNormal.xyz;
    vec3 flattened = position.xyz - planeNormal * (dot(planeNormal, position.xyz) + _SquashPlaneNormal.w);
    position.xyz = mix(flattened, position.xyz, _SquashAmount);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    if ((texture2D(_MainTex, xlv_TEXCOORD0) * _Color).a < _Cutoff)
        discard;
    gl_FragData[0] = vec4(0.0);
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
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Time;
uniform vec4 _Scale;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _Wind;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    // The same placement as the colour pass: scale, bend, sway and flatten.
    vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    if (_TerrainEngineBendTree[3][3] != 0.0)
        position.xyz = (_TerrainEngineBendTree * vec4(position.xyz, 0.0)).xyz;
    vec3 place = (_Object2World * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float sway = sin(_Time.y * 3.0 + dot(place, vec3(0.37, 0.0, 0.29)));
    position.xyz += _Wind.xyz * (sway * 0.02 * max(position.y, 0.0));
    vec3 planeNormal = _SquashPlaneNormal.xyz;
    vec3 flattened = position.xyz - planeNormal * (dot(planeNormal, position.xyz) + _SquashPlaneNormal.w);
    position.xyz = mix(flattened, position.xyz, _SquashAmount);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp float _Cutoff;
in mediump vec2 xlv_TEXCOORD0;
void main()
{
    if ((texture(_MainTex, xlv_TEXCOORD0) * _Color).a < _Cutoff)
        discard;
    _glesFragColor = vec4(0.0);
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
