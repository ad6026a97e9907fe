#include "file_tree.h"
#include "parser.h"
#include "particle_files.h"
#include "pfx/library.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarn::test::Layer;
using quarn::test::OneEmitter;
using quarn::test::ParticleDataFile;

struct Parsed {
    bool ok = false;
    pfx::FileTree tree;
    std::vector<std::string> errors;
};

Parsed Parse(const std::string& text)
{
    Parsed parsed;
    pfx::Parser parser(&parsed.tree, &parsed.errors);
    parsed.ok = parser.Parse(text.data(), text.size());
    return parsed;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST(Parser, ReadsEveryKindOfSettingFromTheExampleFile)
{
    const Parsed parsed = Parse(ParticleDataFile("explosion.ptc"));
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.errors.empty()) << Joined(parsed.errors);
    const int blasts = parsed.tree.Walk(0, "blasts");
    ASSERT_GE(blasts, 0);
    ASSERT_GE(parsed.tree.Walk(0, "blasts/small"), 0);
    const auto explosion = parsed.tree.FindEmitter(blasts, "explosion");
    ASSERT_TRUE(explosion);
    EXPECT_FLOAT_EQ(explosion->duration, 600.0f);
    EXPECT_FALSE(explosion->loop);
    ASSERT_EQ(explosion->layers.size(), 3u);

    const pfx::LayerDef& sparks = explosion->layers[1];
    EXPECT_EQ(sparks.name, "sparks");
    EXPECT_EQ(sparks.image, "particles/spark.png");
    EXPECT_EQ(sparks.frame_width, 16);
    EXPECT_EQ(sparks.frames, 4);
    EXPECT_FLOAT_EQ(sparks.fps, 20.0f);
    EXPECT_TRUE(sparks.additive);
    EXPECT_EQ(sparks.burst, 60);
    EXPECT_FLOAT_EQ(sparks.window_end, 300.0f);
    EXPECT_FLOAT_EQ(sparks.life_min, 500.0f);
    EXPECT_FLOAT_EQ(sparks.life_max, 900.0f);
    EXPECT_FLOAT_EQ(sparks.gravity_y, 500.0f);
    EXPECT_EQ(sparks.colour.size(), 3);
    float rgb[3];
    sparks.colour.Sample(0.4f, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 192.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 64.0f / 255.0f);

    const pfx::LayerDef& smoke = explosion->layers[2];
    EXPECT_FALSE(smoke.additive);
    EXPECT_EQ(smoke.shape, pfx::Shape::circle);
    EXPECT_FLOAT_EQ(smoke.shape_size, 12.0f);
    EXPECT_FLOAT_EQ(smoke.angle_min, -180.0f);
}

TEST(Parser, AnEmitterWithABadSettingLoadsEmptyAndTheOthersLoad)
{
    struct Case {
        const char* emitter; // settings of emitter "bad"
        const char* layer; // settings of a layer of it that has an image; null: no such layer
        const char* message;
    };
    const Case cases[] = {
        { "duration 0", "", "duration 0 is outside 10 to 600000" },
        { "step 1000", "", "step 1000 is outside 5 to 100" },
        { "loop maybe", "", "\"maybe\" is not yes or no" },
        { "duration 1000\nwarmup 1000", "", "the warm-up is not shorter than the duration" },
        { "fade 3", "", "\"fade\" is no emitter setting" },
        { "", "speed 20000", "speed 20000 is outside 0 to 10000" },
        { "", "speed nan", "speed: \"nan\" is not a number" },
        { "", "speed 1e39", "speed: \"1e39\" is not a number" },
        { "", "speed 10 20 30", "speed takes 1 to 2 values, not 3" },
        { "", "life 0", "life 0 is outside 1 to 60000" },
        { "", "life 900 500", "life: the second number is below the first" },
        { "", "max 100000", "max 100000 is outside 1 to 4096" },
        { "", "max 99999999999", "max 99999999999 is outside 1 to 4096" },
        { "", "burst 2.5", "burst: \"2.5\" is not a whole number" },
        { "", "frames 0", "frames 0 is outside 1 to 64" },
        { "", "image p.png 2000 16", "image 2000 is outside 1 to 1024" },
        { "", "image p.png 16", "image takes 3 values, not 2" },
        { "", "image ../secret.png 16 16", "must stay inside the image folder" },
        { "", "image /etc/p.png 16 16", "must stay inside the image folder" },
        { "", "image p\\q.png 16 16", "holds a character names cannot hold" },
        { "", "image p.png 100 16\nframes 64", "the strip of 64 frames of 100 pixels is wider than 4096" },
        { "layer\nspeed 10\nend", nullptr, "a layer has no image" },
        { "", nullptr, "it has no layer" },
        { "", "size 0:5000", "size 5000 is outside 0 to 2048" },
        { "", "alpha 0:1 0.5:2", "alpha 2 is outside 0 to 1" },
        { "", "alpha 0.5:1 0.2:0", "alpha: the keys' times must not go back" },
        { "", "alpha 1.5:1", "alpha: the time of \"1.5:1\" is outside 0 to 1" },
        { "", "alpha 0:1 0:1 0:1 0:1 0:1 0:1 0:1 0:1 0:1", "alpha takes 1 to 8 keys, not 9" },
        { "", "alpha", "alpha takes 1 to 8 keys, not 0" },
        { "", "colour 0:GG0000", "colour: \"GG0000\" is not a colour RRGGBB" },
        { "", "colour 0.5", "is not a key of the form time:value" },
        { "", "blend screen", "blend: \"screen\" is neither add nor alpha" },
        { "", "shape square 3", "shape: \"square\" is not point, line or circle" },
        { "", "shape circle", "shape takes 2 values, not 1" },
        { "", "wobble 3", "\"wobble\" is no layer setting" },
        { "duration 1000", "window 1000 2000", "a layer's window starts at or after the duration" },
        { "layer\nimage p.png 8 8\nmax 4000\nend\nlayer\nimage p.png 8 8\nmax 4000\nend", "max 4000",
            "its layers hold 12000 particles, more than 8192" },
        { "", "layer\nend", "a layer cannot stand inside a layer" },
        { "", "emitter inner\nend", "a emitter cannot stand inside an emitter" },
        { "", "speed 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "the line has more than 16 words" },
        { "", "speed 1\nspeed 20000", "speed 20000 is outside" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string bad = std::string(c.emitter) + "\n";
        if (c.layer)
            bad += Layer(c.layer);
        const std::string text
            = "particles 1\nemitter bad\n" + bad + "end\nemitter good\n" + Layer("") + "end\n";
        const Parsed parsed = Parse(text);
        ASSERT_TRUE(parsed.ok);
        ASSERT_EQ(parsed.errors.size(), 1u) << Joined(parsed.errors);
        EXPECT_NE(parsed.errors[0].find("emitter \"bad\" loads empty: "), std::string::npos)
            << parsed.errors[0];
        EXPECT_NE(parsed.errors[0].find(c.message), std::string::npos) << parsed.errors[0];
        const auto emitter = parsed.tree.FindEmitter(0, "bad");
        ASSERT_TRUE(emitter);
        EXPECT_TRUE(emitter->layers.empty());
        const auto good = parsed.tree.FindEmitter(0, "good");
        ASSERT_TRUE(good);
        EXPECT_EQ(good->layers.size(), 1u);
    }
}

TEST(Parser, ErrorsNameTheirLine)
{
    const Parsed parsed = Parse("particles 1\n\n# a comment\nemitter e\n  layer\n    speed -1\n  end\nend\n");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0], "line 6: emitter \"e\" loads empty: speed -1 is outside 0 to 10000");
}

TEST(Parser, RefusesWhatIsNoParticleFileOfThisVersion)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        { "empty", "", "the file is empty" },
        { "blank lines only", "\n\n  \n", "it holds no header line" },
        { "no header", "emitter e\nend\n", "the first line must read \"particles 1\"" },
        { "other word", "particle 1\n", "the first line must read \"particles 1\"" },
        { "no number", "particles one\n", "the first line must read \"particles 1\"" },
        { "newer", "particles 2\n", "version 2 of the particle format is not the version read here (1)" },
        { "older", "particles 0\n", "version 0 of the particle format" },
        { "zero byte", std::string("particles 1\nemitter e\0\n", 24), "it holds a zero byte" },
        { "too large", "particles 1\n" + std::string(pfx::max_file_bytes, '#'), "larger than 1024 KiB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pfx::Library library;
        std::vector<std::string> errors;
        EXPECT_EQ(library.OpenFile(c.text.data(), c.text.size(), &errors), pfx::no_handle);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(Parser, TheHeaderMayFollowCommentsAndUseWindowsLineEnds)
{
    const Parsed parsed
        = Parse("# effects\r\n\r\nparticles 1\r\nemitter e\r\nlayer\r\nimage p.png 8 8\r\nend\r\nend\r\n");
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.errors.empty()) << Joined(parsed.errors);
    EXPECT_TRUE(parsed.tree.FindEmitter(0, "e"));
}

TEST(Parser, ATruncatedFileKeepsWhatWasWholeAndEmptiesTheEmitterItCuts)
{
    const std::string text = ParticleDataFile("explosion.ptc");
    const std::size_t cut = text.find("layer sparks");
    ASSERT_NE(cut, std::string::npos);
    const Parsed parsed = Parse(text.substr(0, cut));
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.errors.size(), 2u) << Joined(parsed.errors);
    EXPECT_NE(parsed.errors[0].find("emitter \"explosion\" loads empty: the file ends before its end"),
        std::string::npos);
    EXPECT_NE(parsed.errors[1].find("the file ends inside folder \"blasts\""), std::string::npos);
    const auto explosion = parsed.tree.FindEmitter(parsed.tree.Walk(0, "blasts"), "explosion");
    ASSERT_TRUE(explosion);
    EXPECT_TRUE(explosion->layers.empty());
}

TEST(Parser, EveryCutOfTheExampleFilesReadsWithoutHarm)
{
    for (const char* name : { "explosion.ptc", "sparkles.ptc", "trail.ptc" }) {
        SCOPED_TRACE(name);
        const std::string text = ParticleDataFile(name);
        ASSERT_FALSE(text.empty());
        for (std::size_t size = 0; size <= text.size(); ++size) {
            const Parsed parsed = Parse(text.substr(0, size));
            if (!parsed.ok)
                continue;
            // Whatever was cut is reported; nothing cut loads with layers.
            for (int f = 0; f < parsed.tree.folder_count(); ++f) {
                for (const auto& entry : parsed.tree.folder(f).entries) {
                    if (entry.folder)
                        continue;
                    const auto def = parsed.tree.FindEmitter(f, entry.name.c_str());
                    if (def->layers.empty()) {
                        EXPECT_FALSE(parsed.errors.empty()) << size;
                    }
                }
            }
        }
    }
}

TEST(Parser, LeavesOutWhatPassesTheLimits)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    std::string many = "particles 1\n";
    for (int i = 0; i <= pfx::max_emitters_per_file; ++i)
        many += "emitter e" + std::to_string(i) + "\n" + Layer("") + "end\n";
    std::string deep = "particles 1\n";
    for (int i = 0; i <= pfx::max_folder_depth; ++i)
        deep += "folder f" + std::to_string(i) + "\n";
    std::string folders = "particles 1\n";
    for (int i = 0; i <= pfx::max_folders_per_file; ++i)
        folders += "folder f" + std::to_string(i) + "\nend\n";
    const Case cases[] = {
        { "emitters", many, "more than 256 emitters; emitter \"e256\" is left out" },
        { "depth", deep, "folder \"f8\" is nested deeper than 8 folders; it is left out" },
        { "folders", folders, "more than 64 folders; folder \"f64\" is left out" },
        { "long name", "particles 1\nemitter " + std::string(64, 'n') + "\nend\n",
            "the name is longer than 63 characters; the emitter is left out" },
        { "odd name", "particles 1\nemitter a:b\nend\n", "holds a character names cannot hold" },
        { "long line", "particles 1\n#" + std::string(2000, 'x') + "\n",
            "the line is longer than 1024 characters" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.text);
        ASSERT_TRUE(parsed.ok);
        ASSERT_FALSE(parsed.errors.empty());
        EXPECT_NE(parsed.errors[0].find(c.message), std::string::npos) << parsed.errors[0];
        EXPECT_LE(parsed.tree.emitter_count(), pfx::max_emitters_per_file);
        EXPECT_LE(parsed.tree.folder_count(), pfx::max_folders_per_file + 1);
    }
}

TEST(Parser, ReportsAtMostThirtyTwoProblemsAndCountsTheRest)
{
    std::string text = "particles 1\n";
    for (int i = 0; i < 40; ++i)
        text += "emitter e" + std::to_string(i) + "\nend\n";
    const Parsed parsed = Parse(text);
    ASSERT_EQ(parsed.errors.size(), static_cast<std::size_t>(pfx::max_errors_per_file) + 1);
    EXPECT_EQ(parsed.errors.back(), "and 8 more problems");
    EXPECT_EQ(parsed.tree.emitter_count(), 40);
}

TEST(Parser, ReadsAroundBrokenStructure)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
        int emitters;
    };
    const Case cases[] = {
        { "stray end", "particles 1\nend\nemitter e\n" + Layer("") + "end\n", "\"end\" closes nothing", 1 },
        { "layer outside", "particles 1\nlayer\nimage p.png 8 8\nend\n",
            "a layer can only stand inside an emitter", 0 },
        { "setting outside", "particles 1\nfolder f\nspeed 3\nend\n",
            "\"speed\" cannot stand outside an emitter", 0 },
        { "name twice",
            OneEmitter("duration 500\n" + Layer("")) + "emitter e\nduration 700\n" + Layer("") + "end\n",
            "\"e\" is named twice in one folder; the first one holds", 1 },
        { "folder named as emitter", OneEmitter(Layer("")) + "folder e\nend\n",
            "\"e\" names an emitter of this folder already", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.text);
        ASSERT_TRUE(parsed.ok);
        ASSERT_EQ(parsed.errors.size(), 1u) << Joined(parsed.errors);
        EXPECT_NE(parsed.errors[0].find(c.message), std::string::npos) << parsed.errors[0];
        int emitters = 0;
        for (int f = 0; f < parsed.tree.folder_count(); ++f) {
            for (const auto& entry : parsed.tree.folder(f).entries)
                emitters += entry.folder ? 0 : 1;
        }
        EXPECT_EQ(emitters, c.emitters);
    }
    const Parsed twice = Parse(cases[3].text);
    EXPECT_FLOAT_EQ(twice.tree.FindEmitter(0, "e")->duration, 500.0f);
}

TEST(Parser, AFolderNamedTwiceIsOneFolder)
{
    const Parsed parsed = Parse("particles 1\nfolder f\nemitter a\n" + Layer("")
        + "end\nend\nfolder f\nemitter b\n" + Layer("") + "end\nend\n");
    EXPECT_TRUE(parsed.errors.empty()) << Joined(parsed.errors);
    const int folder = parsed.tree.Walk(0, "f");
    EXPECT_TRUE(parsed.tree.FindEmitter(folder, "a"));
    EXPECT_TRUE(parsed.tree.FindEmitter(folder, "b"));
    EXPECT_EQ(parsed.tree.folder_count(), 2);
}

} // namespace
