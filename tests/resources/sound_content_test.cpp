#include "audio_rig.h"
#include "quarn/resources/impl/music_cache_factory.h"
#include "quarn/resources/impl/sound_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// The shipped sample and music scripts against the sounds the build synthesises:
// every alias the game plays names a file that exists and loads.

namespace {

using quarn::test::ReadDiskFile;

class SoundContent : public ::testing::Test {
protected:
    SoundContent()
    {
        for (const char* script : { "settings/samples.xml", "settings/musics.xml" })
            rig.fs.AddFile(script, ReadDiskFile(std::string(quarn::test::ContentSource()) + "/" + script));
        for (const char* sound : { "click.wav", "chime.wav", "swap.wav", "swap_back.wav", "match.wav",
                 "land.wav", "combo.wav", "bonus.wav", "level_complete.wav", "lose_life.wav", "add_life.wav",
                 "ice_break.wav", "lock_break.wav", "puzzle_break.wav", "bonus_ready.wav", "time_danger.wav",
                 "trophy_glare.wav", "bird.wav", "music_loop.ogg", "splash_theme.ogg", "menu_loop.ogg",
                 "breeze.ogg", "medal.wav", "medal_change.wav", "cup.wav", "trophy_room_open.wav",
                 "trophy_acquire.wav", "status_change.wav", "intro_whoosh.wav", "intro_bell.wav" })
            rig.fs.AddFile(std::string("sounds/") + sound,
                ReadDiskFile(std::string(quarn::test::SoundsStage()) + "/" + sound));
        rig.log.Clear();
    }

    quarn::test::AudioRig rig;
    std::unique_ptr<quarn::IXmlCache> xml = quarn::resources_impl::CreateXmlCache(false);
    bool xml_available = true;
    quarn::resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(SoundContent, EverySampleLoads)
{
    const auto cache = quarn::resources_impl::CreateSoundCache(xml_handle, "settings/samples.xml", false);
    for (const char* alias : { "click", "chime", "swap", "swap_back", "match", "land", "combo", "bonus",
             "level_complete", "lose_life", "add_life", "ice_break", "lock_break", "puzzle_break",
             "bonus_ready", "time_danger", "trophy_glare", "env_bird", "medal", "medal_change", "cup",
             "trophy_room_open", "trophy_acquire", "status_change", "intro_whoosh", "intro_bell" }) {
        SCOPED_TRACE(alias);
        quarn::MusicFadeData fade;
        const quarn::sound_handle sound = cache->Get(alias, &fade);
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->GetMaxChannels(), 0) << "loaded, not inert";
        EXPECT_GT(sound->GetDefaultVolume(), 0);
        if (fade.hold > 0) {
            EXPECT_LE(fade.fade, fade.hold);
        }
    }
    EXPECT_FALSE(rig.log.Contains("", 2)) << "no errors";
}

TEST_F(SoundContent, EveryMusicPlays)
{
    const auto cache = quarn::resources_impl::CreateMusicCache(xml_handle, "settings/musics.xml", false);
    for (const char* alias : { "splash_music", "menu_music", "city_music", "game_music", "env_breeze" }) {
        SCOPED_TRACE(alias);
        const quarn::music_handle music = cache->Get(alias);
        ASSERT_TRUE(music);
        EXPECT_GT(music->GetDefaultVolume(), 0) << "an explicit volume";
        EXPECT_TRUE(music->PlayEx(-200, true, true)->IsActive());
    }
    EXPECT_FALSE(rig.log.Contains("", 2)) << "no errors";
}

} // namespace
