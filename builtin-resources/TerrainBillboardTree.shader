// The terrain's far trees: one camera-facing quad per tree showing the tree's picture from
// the imposter texture ("_MainTex"), its corners spread in the imposter camera's plane
// ("_TreeBillboardCameraRight", "_TreeBillboardCameraUp") from the offsets each vertex stores,
// tinted by the tree's colour.
Shader "Hidden/TerrainEngine/BillboardTree" {
  Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue"="Transparent-100" "IgnoreProjector"="True" "RenderType"="TreeBillboard" }
    Cull Off ZWrite On
  Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main()
{
    // Every corner of a tree's quad stands at the tree; the second texture coordinate holds
    // the corner's offset across (x) and up (y) the imposter camera's plane, in world units.
    vec4 position = _glesVertex;
    vec2 corner = _glesMultiTexCoord1.xy;
    position.xyz += corner.x * _TreeBillboardCameraRight.xyz + corner.y * _TreeBillboardCameraUp.xyz;
    // u: the edge of the tree's strip in the imposter texture; v: the sign of the stored v
    // tells the lower corners (0) from the upper ones (1).
    xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
    // Trees beyond the tree distance (_TreeBillboardDistances.x, squared) are not drawn.
    vec3 offset = _glesVertex.xyz - _TreeBillboardCameraPos.xyz;
    lowp float inside = step(dot(offset, offset), _TreeBillboardDistances.x);
    xlv_COLOR = vec4(_glesColor.rgb, inside);
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec4 xlv_COLOR;
void main()
{
    // The imposter pictures hold 0.5 or more in alpha where the tree is.
    lowp vec4 texel = texture2D(_MainTex, xlv_TEXCOORD0);
    if (texel.a * xlv_COLOR.a < 0.5)
        discard;
    gl_FragData[0] = vec4(texel.rgb * xlv_COLOR.rgb, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec4 xlv_COLOR;
void main()
{
    // Every corner of a tree's quad stands at the tree; the second texture coordinate holds
    // the corner's offset across (x) and up (y) the imposter camera's plane, in world units.
    vec4 position = _glesVertex;
    vec2 corner = _glesMultiTexCoord1.xy;
    position.xyz += corner.x * _TreeBillboardCameraRight.xyz + corner.y * _TreeBillboardCameraUp.xyz;
    // u: the edge of the tree's strip in the imposter texture; v: the sign of the stored v
    // tells the lower corners (0) from the upper ones (1).
    xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
    // Trees beyond the tree distance (_TreeBillboardDistances.x, squared) are not drawn.
    vec3 offset = _glesVertex.xyz - _TreeBillboardCameraPos.xyz;
    lowp float inside = step(dot(offset, offset), _TreeBillboardDistances.x);
    xlv_COLOR = vec4(_glesColor.rgb, inside);
    gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _MainTex;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec4 xlv_COLOR;
void main()
{
    // The imposter pictures hold 0.5 or more in alpha where the tree is.
    lowp vec4 texel = texture(_MainTex, xlv_TEXCOORD0);
    if (texel.a * xlv_COLOR.a < 0.5)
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
