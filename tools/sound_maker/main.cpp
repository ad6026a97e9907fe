// sound_maker OUTPUT_FOLDER
// Writes the game's own sound effects (16-bit mono WAV) and its music loop (stereo
// Ogg Vorbis) into the folder, creating it. Everything is synthesised here; the
// output is the same on every run.

#include "audio_files.h"
#include "sounds.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_maker OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "sound_maker: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    std::vector<sound_maker::Effect> effects = sound_maker::MakeEffects();
    effects.push_back(sound_maker::MakeBirdSong());
    for (const sound_maker::Effect& effect : effects) {
        const std::string path = (folder / effect.name).string();
        if (!sound_maker::WriteWav(path, effect.samples, 1)) {
            std::fprintf(stderr, "sound_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const struct {
        const char* name;
        sound_maker::Buffer (*make)();
    } tracks[] = {
        { "music_loop.ogg", &sound_maker::MakeMusicLoop },
        { "splash_theme.ogg", &sound_maker::MakeSplashTheme },
        { "menu_loop.ogg", &sound_maker::MakeMenuLoop },
        { "breeze.ogg", &sound_maker::MakeBreezeLoop },
        { "intro_theme.ogg", &sound_maker::MakeIntroTheme },
        { "epoch_loop.ogg", &sound_maker::MakeEpochLoop },
    };
    for (const auto& track : tracks) {
        const std::string music = (folder / track.name).string();
        if (!sound_maker::WriteOgg(music, track.make(), 2, 0.5f)) {
            std::fprintf(stderr, "sound_maker: cannot write %s\n", music.c_str());
            return 1;
        }
    }
    return 0;
}
