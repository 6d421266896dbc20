#pragma once
// The OpenGL 3.3 core API, linked straight from libOpenGL (glvnd exports every core entry
// point), so no loader is needed. Only the renderer's sources include this.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
