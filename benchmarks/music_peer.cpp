// The idle measure's peer: a window at rest playing one music file with SDL2_mixer,
// through the output the engine's audio layer opens (the default device of SDL's
// driver, 44.1 kHz stereo floats, 1024 frames a buffer, no changes allowed), looped
// as the menu loops its music. It runs until it is closed or sent SIGTERM.
//
//   music_peer FILE [VOLUME]    VOLUME 0..128 (SDL2_mixer's scale), 45 by default:
//                               the menu's 70 at the default music level of 50

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int rate = 44100;
constexpr int buffer_frames = 1024;
constexpr int window_width = 1024;
constexpr int window_height = 768;

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: music_peer FILE [VOLUME]\n");
        return 2;
    }
    const int volume = argc > 2 ? std::atoi(argv[2]) : 45;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "music_peer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("music peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        window_width, window_height, SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "music_peer: no window: %s\n", SDL_GetError());
        return 1;
    }
    // One picture, then nothing changes on the screen.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 60, 90));
        SDL_UpdateWindowSurface(window);
    }
    if (Mix_OpenAudioDevice(rate, AUDIO_F32SYS, 2, buffer_frames, nullptr, 0) != 0) {
        std::fprintf(stderr, "music_peer: no audio device: %s\n", Mix_GetError());
        return 1;
    }
    Mix_Music* music = Mix_LoadMUS(argv[1]);
    if (!music) {
        std::fprintf(stderr, "music_peer: %s: %s\n", argv[1], Mix_GetError());
        return 1;
    }
    Mix_VolumeMusic(volume);
    if (Mix_PlayMusic(music, -1) != 0) {
        std::fprintf(stderr, "music_peer: %s\n", Mix_GetError());
        return 1;
    }
    std::printf("music_peer: playing %s on %s\n", argv[1], SDL_GetCurrentAudioDriver());
    std::fflush(stdout);

    SDL_Event event;
    while (SDL_WaitEvent(&event))
        if (event.type == SDL_QUIT)
            break;

    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
