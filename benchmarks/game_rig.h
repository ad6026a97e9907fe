#pragma once

// The engine as the program starts it, a loop clock the benchmark moves, and the
// real game object with the player's first adventure level under way in the
// game scene. The rules' hints close as they come: the frames measured are the
// board's and the scenes'. The save folder is the one QUARN_WORK_DIR names, else
// an empty one of the rig's own: a game saved in the player's folder would resume
// another level (or none), and the rig's player would be saved there.
#include "fake_loop.h"
#include "menu_driver.h"
#include "quarn/core/app_time.h"
#include "quarn/core/random.h"
#include "quarn/engine/engine.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/media.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "velmora/app/app_init.h"
#include "velmora/app/game.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/shop/shop_scene.h"

#include <GLES/gl.h>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct GameRig {
    static constexpr float k_frame_seconds = 1.0f / 60.0f;
    static constexpr std::uint32_t k_frame_ms = 16;

    static bool SaveFolderNamed()
    {
        const char* folder = std::getenv("QUARN_WORK_DIR");
        return folder && *folder;
    }
    // Before the engine starts, gone after it has saved and ended.
    std::unique_ptr<quarn::test::TempDir> own_save_folder {
        SaveFolderNamed() ? nullptr : std::make_unique<quarn::test::TempDir>()
    };
    std::unique_ptr<quarn::test::ScopedEnv> own_save_folder_env { own_save_folder
            ? std::make_unique<quarn::test::ScopedEnv>("QUARN_WORK_DIR", own_save_folder->path().c_str())
            : nullptr };
    quarn::engine::ini ini;
    quarn::test::FakeLoop loop;
    bool loop_available = true;
    quarn::core::static_interface<quarn::ILoop> engine_loop;
    std::unique_ptr<CGame> game;
    std::shared_ptr<quarn::CSprite> background;
    std::uint32_t app_ms = 0;
    // Frames drawn as the engine's loop draws them: the drawing code runs first as a
    // probe, and a frame that differs is drawn only where it differs (whole again
    // when it asked for more than its probe). Off: every frame drawn whole.
    bool draw_damage = false;
    // The last frame was drawn (its probe did not find the picture on the screen).
    bool drawn = true;

    GameRig()
    {
        iosInitApp(ini);
        quarn::kernel_impl::OnActivating(true);
        engine_loop = quarn::engine::loop.handle();
        quarn::core::unique_interface<quarn::engine::layer, quarn::ILoop>::fill({ &loop, &loop_available });
        quarn::core::random_seed(12345);
        game = std::make_unique<CGame>();
        game->PreRun();
        // The way in takes the menu's dialogs, which read their input and
        // open as they are drawn: whole frames until the level is under way.
        for (int i = 0; i < 3000 && game->GetState() != CGame::state_menu; ++i)
            GameFrame();
        quarn::test::MenuDriver::Leave(*game, "ID_PLAY", [this] {
            GameFrame();
            return true;
        });
        for (int i = 0; i < 3000 && !Playing(); ++i)
            GameFrame();
        background = std::make_shared<quarn::CSprite>(
            quarn::engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);
    }
    ~GameRig()
    {
        background.reset();
        game->PostRun();
        game.reset();
        quarn::core::unique_interface<quarn::engine::layer, quarn::ILoop>::fill(engine_loop);
        quarn::engine::Destroy();
    }
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    CGameScene* Scene() const
    {
        return dynamic_cast<CGameScene*>(game->GetRegisteredScene(CGame::state_game).get());
    }
    CShopScene* Shop() const
    {
        return dynamic_cast<CShopScene*>(game->GetRegisteredScene(CGame::state_shop).get());
    }
    CGameField& field() const { return *Scene()->GetField(); }
    bool Playing() const { return game->GetState() == CGame::state_game && Scene()->GetState() == gss_game; }

    void Tick()
    {
        app_ms += k_frame_ms;
        loop.time_ms = app_ms;
        loop.delta = k_frame_seconds;
        ++loop.frame;
        quarn::app_time::set(app_ms);
    }
    void Update()
    {
        Tick();
        game->ProcessInput(k_frame_seconds);
        game->Update(k_frame_seconds);
        quarn::engine::media_internal->Update();
        CGameScene* scene = Scene();
        if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
            scene->GetHintDialog()->SetResult(2);
        CShopScene* shop = Shop();
        if (shop && shop->GetState() == CShopScene::ss_hint && shop->GetHintDialog())
            shop->GetHintDialog()->SetResult(2);
    }
    static void BeginFrame()
    {
        quarn::IGraphics* graphics = quarn::kernel::graphics.get();
        graphics->BeginScene({});
        graphics->Clear(0, quarn::clear_color | quarn::clear_depth);
    }
    // A frame's drawing, whole or as the loop draws it (draw_damage), finished by
    // the rasteriser. After a probe the drawing shows the same moment again.
    template <typename Scene> void Draw(Scene&& scene)
    {
        quarn::IGraphicsInternal* internal = quarn::kernel::graphics_internal.get();
        auto* damage = draw_damage ? dynamic_cast<quarn::IFrameDamage*>(internal) : nullptr;
        drawn = true;
        if (damage && damage->DrawsDamage()) {
            internal->BeginProbe();
            scene();
            drawn = !internal->EndProbe();
            loop.delta = 0.0f;
        }
        if (drawn) {
            scene();
            if (damage && damage->LastSceneIncomplete()) {
                loop.delta = 0.0f;
                scene();
            }
        }
        loop.delta = k_frame_seconds;
        glFinish();
    }
    // The game's update and its drawing: the frame the player sees.
    void GameFrame()
    {
        Update();
        Draw([this] {
            BeginFrame();
            game->Render();
            quarn::kernel::graphics->EndScene();
        });
    }
    // The same board alone: the background and the board drawn, the board's own update.
    void BoardFrame()
    {
        Tick();
        field().Update(k_frame_seconds);
        Draw([this] {
            BeginFrame();
            background->Render();
            field().Render();
            quarn::kernel::graphics->EndScene();
        });
    }
    // A move when the board is still, a hit when asked.
    void Play(bool hit)
    {
        CGameField& board = field();
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (board.IsFieldStable() && board.AreMovesEnabled() && board.GetFirstAvailableMove(a, b)) {
            for (const std::uint32_t cell : { a, b }) {
                board.PressMainButton(data::game::level->CellToScrCenter(cell));
                board.ReleaseMainButton(data::game::level->CellToScrCenter(cell));
            }
        }
        if (hit) {
            const auto cells = static_cast<int>(board.Chips().GetCellCount());
            const auto cell = static_cast<std::uint32_t>(quarn::core::random_int(0, cells - 1));
            if (board.HasStableChip(cell))
                board.HitCell(cell, 1);
        }
        // The clock never runs out while measured.
        Scene()->_cur_level->play_timer._time_left = Scene()->_cur_level->play_timer._time_max;
    }
};
