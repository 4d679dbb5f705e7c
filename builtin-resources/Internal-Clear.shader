// Emulates clears by drawing a quad in the clear colour (its vertex colour) over the viewport:
// pass k clears what clear flags k ask for (1 colour, 2 depth, 4 stencil). The quad lies on
// the far plane, so depth becomes 1; stencil becomes 0 where the render loop has stencil on.
Shader "Hidden/InternalClear" {
  SubShader {
    ZTest Always Cull Off Fog { Mode Off }
    Pass {
      ColorMask 0 ZWrite Off
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask RGBA ZWrite Off
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask 0 ZWrite On
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask RGBA ZWrite On
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask 0 ZWrite Off Stencil { Ref 0 Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask RGBA ZWrite Off Stencil { Ref 0 Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask 0 ZWrite On Stencil { Ref 0 Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
      ColorMask RGBA ZWrite On Stencil { Ref 0 Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 xlv_COLOR;
void main()
{
    gl_FragData[0] = xlv_COLOR;
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "color" Color
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
uniform mat4 glstate_matrix_mvp;
void main()
{
    xlv_COLOR = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;
in lowp vec4 xlv_COLOR;
void main()
{
    _glesFragColor = xlv_COLOR;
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
}
