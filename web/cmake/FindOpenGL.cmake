# OpenGL for the browser build: WebGL 2, which emcc links from the player's
# link flags (-sMAX_WEBGL_VERSION=2); nothing to find.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
endif()
set(OpenGL_FOUND TRUE)
set(OPENGL_FOUND TRUE)
