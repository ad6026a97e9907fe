// The least a program pays to draw in a window as the game does: SDL's window
// with the same desktop GL compatibility context (ES 1.1 headless), one
// 1024x1024 texture drawn over the whole window each frame, presented. Its peak
// resident size is the floor under the game's (SDL, the GL driver and its
// rasteriser's threads), which scripts/memory-peak.sh reports beside it.
//
//   gl_floor [--frames N] [--width W] [--height H]
#include <SDL.h>
#include <SDL_opengl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The calls are looked up in the context's own library, as the engine does.
struct Gl {
    // Each signature must match its GL entry point exactly: the cast in Find accepts a wrong one
    // without complaint.
    void(APIENTRY* gen_textures)(GLsizei, GLuint*);
    void(APIENTRY* bind_texture)(GLenum, GLuint);
    void(APIENTRY* tex_parameteri)(GLenum, GLenum, GLint);
    void(APIENTRY* tex_image_2d)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(APIENTRY* delete_textures)(GLsizei, const GLuint*);
    void(APIENTRY* enable)(GLenum);
    void(APIENTRY* blend_func)(GLenum, GLenum);
    void(APIENTRY* enable_client_state)(GLenum);
    void(APIENTRY* vertex_pointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* tex_coord_pointer)(GLint, GLenum, GLsizei, const void*);
    void(APIENTRY* clear_color)(GLfloat, GLfloat, GLfloat, GLfloat);
    void(APIENTRY* clear)(GLbitfield);
    void(APIENTRY* draw_arrays)(GLenum, GLint, GLsizei);
};

// F is deduced from the field passed in, so the cast takes that field's own type. The lookup needs
// a current context, so main creates one first.
template <typename F> bool Find(F& function, const char* name)
{
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// Stops at the first call not found, leaving the later fields null; main then quits before it
// draws.
bool FindAll(Gl& gl)
{
    return Find(gl.gen_textures, "glGenTextures") && Find(gl.bind_texture, "glBindTexture")
        && Find(gl.tex_parameteri, "glTexParameteri") && Find(gl.tex_image_2d, "glTexImage2D")
        && Find(gl.delete_textures, "glDeleteTextures") && Find(gl.enable, "glEnable")
        && Find(gl.blend_func, "glBlendFunc") && Find(gl.enable_client_state, "glEnableClientState")
        && Find(gl.vertex_pointer, "glVertexPointer") && Find(gl.tex_coord_pointer, "glTexCoordPointer")
        && Find(gl.clear_color, "glClearColor") && Find(gl.clear, "glClear")
        && Find(gl.draw_arrays, "glDrawArrays");
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 300;
    int width = 1024;
    int height = 768;
    // Options are read in pairs, so a last option without its value is ignored: "--frames 10
    // --width" sets 10 frames and keeps the width at 1024.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--width") == 0)
            width = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--height") == 0)
            height = std::atoi(argv[i + 1]);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Any driver but x11, or none, gets the ES 1.1 context.
    const bool desktop = driver && std::strcmp(driver, "x11") == 0;
    // The attributes must be set before the window is created, as SDL chooses its pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
        desktop ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desktop ? 2 : 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 1 : 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("gl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
        height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    // A failed window leaves the context null too, so one check covers both.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "GL: %s\n", SDL_GetError());
        return 1;
    }
    Gl gl {};
    if (!FindAll(gl)) {
        std::fprintf(stderr, "GL: a call is missing\n");
        return 1;
    }
    // Where the driver honours it, each swap waits for the display: 300 frames take about 5
    // seconds at 60 Hz.
    SDL_GL_SetSwapInterval(1);
    constexpr int k_side = 1024;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(k_side) * k_side * 4);
    // The bytes wrap at 256 (byte 37 is 259, stored as 3), so alpha varies over the texture too.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);
    GLuint texture = 0;
    gl.gen_textures(1, &texture);
    gl.bind_texture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.tex_image_2d(GL_TEXTURE_2D, 0, GL_RGBA, k_side, k_side, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL has copied the pixels by now. The swap releases the 4 MiB buffer, whose capacity clear()
    // would keep.
    std::vector<unsigned char>().swap(pixels);
    gl.enable(GL_TEXTURE_2D);
    gl.enable(GL_BLEND);
    gl.blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // No matrix is set, so these are clip coordinates covering the window whatever its size. The
    // texture's v runs downwards, putting the first row of pixels at the top.
    const GLfloat vertices[] = { -1, -1, 1, -1, 1, 1, -1, 1 };
    const GLfloat uvs[] = { 0, 1, 1, 1, 1, 0, 0, 0 };
    gl.enable_client_state(GL_VERTEX_ARRAY);
    gl.enable_client_state(GL_TEXTURE_COORD_ARRAY);
    // GL keeps only the pointers and reads the arrays at each draw, so both must outlive the loop.
    gl.vertex_pointer(2, GL_FLOAT, 0, vertices);
    gl.tex_coord_pointer(2, GL_FLOAT, 0, uvs);
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        // Events are drained and dropped, a close request included: only the frame count ends the
        // loop.
        while (SDL_PollEvent(&event)) { }
        gl.clear_color(0.1f, 0.2f, 0.3f, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT);
        gl.draw_arrays(GL_TRIANGLE_FAN, 0, 4);
        SDL_GL_SwapWindow(window);
    }
    // Deleting the texture needs the context still current, so it goes first.
    gl.delete_textures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
