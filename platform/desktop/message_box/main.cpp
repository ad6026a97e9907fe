// Shows one message box and ends when it is closed: the program's message boxes
// run here, in a process of their own, so that the game never waits for one and
// a box shown as the game ends stays up until it is read.
#include <SDL.h>
#include <cstdio>

#ifdef QUARN_NO_LEAK_CHECK
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
#endif

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-message TITLE TEXT\n");
        return 2;
    }
    // SDL opens the display for the box alone; no video subsystem is started.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, argv[1], argv[2], nullptr) != 0) {
        std::fprintf(stderr, "velmora-message: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}
