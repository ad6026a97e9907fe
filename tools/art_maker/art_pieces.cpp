#include "art_pieces.h"

#include "art_canvas.h"
#include "backdrop_painter.h"
#include "gem_painter.h"
#include "gui_painter.h"
#include "particle_painter.h"
#include "sparkle_painter.h"

#include <functional>

namespace quarn::tools {

namespace {

constexpr int k_cell = 64;
constexpr int k_sparkle_frames = 8;
constexpr std::uint32_t k_backdrop_seed = 0x5EEDu;
constexpr int k_particle_frames = 4;
constexpr int k_particle_cell = 16;

struct Piece {
    const char* name;
    int width;
    int height;
    std::function<void(const CArtCanvas&)> paint;
};

const std::vector<Piece>& Pieces()
{
    static const std::vector<Piece> pieces = {
        { "chips", 6 * k_cell, k_cell,
            [](const CArtCanvas& canvas) {
                const CGemPainter gems(canvas);
                const auto& chips = CGemPainter::Chips();
                for (std::size_t i = 0; i < chips.size(); ++i)
                    gems.Paint(k_cell * (i + 0.5), k_cell * 0.5 - 1, k_cell * 0.39, chips[i]);
            } },
        { "selection", k_cell, k_cell,
            [](const CArtCanvas& canvas) { CGuiPainter(canvas).SelectionFrame(0, 0, k_cell); } },
        { "sparkle", k_sparkle_frames * k_cell, k_cell,
            [](const CArtCanvas& canvas) {
                const CSparklePainter sparkle(canvas);
                for (int i = 0; i < k_sparkle_frames; ++i)
                    sparkle.Frame(
                        k_cell * (i + 0.5), k_cell * 0.5, k_cell * 0.47, double(i) / k_sparkle_frames);
            } },
        { "button", 192, 3 * 56,
            [](const CArtCanvas& canvas) {
                const CGuiPainter gui(canvas);
                gui.Button(0, 0, 192, 56, CGuiPainter::ButtonState::normal);
                gui.Button(0, 56, 192, 56, CGuiPainter::ButtonState::hover);
                gui.Button(0, 112, 192, 56, CGuiPainter::ButtonState::pressed);
            } },
        { "panel", 256, 256, [](const CArtCanvas& canvas) { CGuiPainter(canvas).Panel(32); } },
        { "background", 1024, 768,
            [](const CArtCanvas& canvas) { CBackdropPainter(canvas).Paint(k_backdrop_seed); } },
        { "pointer", 32, 32, [](const CArtCanvas& canvas) { CGuiPainter(canvas).Pointer(2, 2); } },
        { "particle_star", 32, 32,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Star(16, 16, 15); } },
        { "particle_spark", k_particle_frames * k_particle_cell, k_particle_cell,
            [](const CArtCanvas& canvas) {
                const CParticlePainter painter(canvas);
                for (int i = 0; i < k_particle_frames; ++i)
                    painter.Spark(k_particle_cell * (i + 0.5), k_particle_cell * 0.5, k_particle_cell * 0.47,
                        double(i) / k_particle_frames);
            } },
        { "particle_glow", 64, 64,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Glow(32, 32, 31); } },
        { "particle_puff", 64, 64,
            [](const CArtCanvas& canvas) { CParticlePainter(canvas).Puff(32, 32, 31, 7u); } },
        { "particle_shard", k_particle_frames * k_particle_cell, k_particle_cell,
            [](const CArtCanvas& canvas) {
                const CParticlePainter painter(canvas);
                for (int i = 0; i < k_particle_frames; ++i)
                    painter.Shard(k_particle_cell * (i + 0.5), k_particle_cell * 0.5, k_particle_cell * 0.47,
                        double(i) / k_particle_frames);
            } },
    };
    return pieces;
}

} // namespace

std::vector<std::string> CArtPieces::Names()
{
    std::vector<std::string> names;
    for (const Piece& piece : Pieces())
        names.emplace_back(piece.name);
    return names;
}

bool CArtPieces::Paint(const std::string& name, CImage& out, std::string& error)
{
    for (const Piece& piece : Pieces()) {
        if (name != piece.name)
            continue;
        const CArtCanvas canvas(piece.width, piece.height);
        if (!canvas.ok()) {
            error = name + ": cairo cannot make a " + std::to_string(piece.width) + "x"
                + std::to_string(piece.height) + " surface";
            return false;
        }
        piece.paint(canvas);
        if (!canvas.ok()) {
            error = name + ": drawing failed";
            return false;
        }
        out = canvas.ToImage();
        return true;
    }
    error = "no piece named '" + name + "'";
    return false;
}

} // namespace quarn::tools
