#include "parser.h"

#include "fields.h"

#include <cstring>

namespace pfx {

namespace {

// A layer setting of one or two numbers.
struct FloatField {
    const char* word;
    float LayerDef::*first;
    float LayerDef::*second; // null: one number only
    int min_values;
    bool ordered; // the second may not be below the first
    float min;
    float max;
};

const FloatField layer_floats[] = {
    { "life", &LayerDef::life_min, &LayerDef::life_max, 1, true, 1.0f, 60000.0f },
    { "speed", &LayerDef::speed_min, &LayerDef::speed_max, 1, true, 0.0f, 10000.0f },
    { "spin", &LayerDef::spin_min, &LayerDef::spin_max, 1, true, -3600.0f, 3600.0f },
    { "angle", &LayerDef::angle_min, &LayerDef::angle_max, 1, true, -360.0f, 360.0f },
    { "window", &LayerDef::window_start, &LayerDef::window_end, 2, true, 0.0f, 600000.0f },
    { "gravity", &LayerDef::gravity_x, &LayerDef::gravity_y, 2, false, -10000.0f, 10000.0f },
    { "offset", &LayerDef::offset_x, &LayerDef::offset_y, 2, false, -4096.0f, 4096.0f },
    { "direction", &LayerDef::direction, nullptr, 1, false, -360.0f, 360.0f },
    { "spread", &LayerDef::spread, nullptr, 1, false, 0.0f, 360.0f },
    { "fps", &LayerDef::fps, nullptr, 1, false, 0.0f, 120.0f },
    { "rate", &LayerDef::rate, nullptr, 1, false, 0.0f, 10000.0f },
    { "size_random", &LayerDef::size_random, nullptr, 1, false, 0.0f, 1.0f },
};

struct IntField {
    const char* word;
    int LayerDef::*value;
    int min;
    int max;
};

const IntField layer_ints[] = {
    { "burst", &LayerDef::burst, 0, max_particles_per_layer },
    { "max", &LayerDef::max_particles, 1, max_particles_per_layer },
    { "frames", &LayerDef::frames, 1, max_frames },
};

struct EmitterFloat {
    const char* word;
    float EmitterDef::*value;
    float min;
    float max;
};

const EmitterFloat emitter_floats[] = {
    { "duration", &EmitterDef::duration, 10.0f, 600000.0f },
    { "warmup", &EmitterDef::warm_up, 0.0f, 10000.0f },
    { "step", &EmitterDef::step, 5.0f, 100.0f },
};

constexpr float max_shape_size = 4096.0f;
constexpr float max_particle_size = 2048.0f;

} // namespace

Parser::Parser(FileTree* tree, std::vector<std::string>* errors)
    : _tree(tree)
    , _errors(errors)
{
}

void Parser::Error(const std::string& text)
{
    if (_reported == max_errors_per_file) {
        ++_suppressed;
        return;
    }
    ++_reported;
    if (_errors)
        _errors->push_back("line " + std::to_string(_line) + ": " + text);
}

void Parser::Break(const std::string& text)
{
    if (_broken)
        return;
    _broken = true;
    Error("emitter \"" + _emitter->name + "\" loads empty: " + text);
}

bool Parser::Header(std::string_view line)
{
    Fields fields(line);
    if (fields.size() == 0)
        return true;
    int version = 0;
    if (fields.word(0) != "particles" || fields.size() != 2 || !fields.Int(1, 0, 1 << 30, &version)) {
        Error("not a particle file: the first line must read \"particles " + std::to_string(format_version)
            + "\"");
        return false;
    }
    if (version != format_version) {
        Error("version " + std::to_string(version) + " of the particle format is not the version read here ("
            + std::to_string(format_version) + ")");
        return false;
    }
    return true;
}

bool Parser::Parse(const char* data, std::size_t size)
{
    if (!data || size == 0) {
        Error("the file is empty");
        return false;
    }
    if (size > max_file_bytes) {
        Error("the file is larger than " + std::to_string(max_file_bytes / 1024) + " KiB");
        return false;
    }
    if (std::memchr(data, '\0', size)) {
        Error("not a particle file: it holds a zero byte");
        return false;
    }
    const std::string_view text(data, size);
    bool header = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        ++_line;
        if (!header) {
            if (!Header(line))
                return false;
            header = Fields(line).size() > 0;
        } else {
            Line(line);
        }
    }
    if (!header) {
        Error("not a particle file: it holds no header line");
        return false;
    }
    if (_emitter)
        Break("the file ends before its end");
    bool folder_reported = false;
    while (!_blocks.empty()) {
        if (_blocks.back() == Block::folder && !folder_reported) {
            Error("the file ends inside folder \"" + _tree->folder(_folder).name + "\"");
            folder_reported = true;
        }
        Close();
    }
    if (_suppressed > 0 && _errors)
        _errors->push_back("and " + std::to_string(_suppressed) + " more problems");
    return true;
}

void Parser::Line(std::string_view text)
{
    const bool skipping = !_blocks.empty() && _blocks.back() == Block::skipped;
    if (static_cast<int>(text.size()) > max_line_length) {
        if (skipping)
            return;
        const std::string problem
            = "the line is longer than " + std::to_string(max_line_length) + " characters";
        _emitter ? Break(problem) : Error(problem);
        return;
    }
    Fields fields(text);
    if (fields.size() == 0)
        return;
    const std::string_view word = fields.word(0);
    const bool opens = word == "folder" || word == "emitter" || word == "layer";
    if (skipping) {
        if (opens)
            _blocks.push_back(Block::skipped);
        else if (word == "end")
            _blocks.pop_back();
        return;
    }
    if (!fields.fits()) {
        const std::string problem = "the line has more than " + std::to_string(Fields::max_words) + " words";
        _emitter ? Break(problem) : Error(problem);
        if (opens)
            _blocks.push_back(Block::skipped);
        return;
    }
    if (opens) {
        Open(fields);
    } else if (word == "end") {
        if (_blocks.empty())
            Error("\"end\" closes nothing");
        else
            Close();
    } else if (_blocks.empty() || _blocks.back() == Block::folder) {
        Error("\"" + std::string(word) + "\" cannot stand outside an emitter");
    } else if (_broken) {
        // The emitter loads empty already; its other settings need no checking.
    } else if (_blocks.back() == Block::emitter) {
        EmitterField(fields);
    } else {
        LayerField(fields);
    }
}

void Parser::Open(Fields& fields)
{
    const std::string_view word = fields.word(0);
    const bool in_emitter = _emitter != nullptr;
    if (word == "layer") {
        if (!in_emitter) {
            Error("a layer can only stand inside an emitter");
            _blocks.push_back(Block::skipped);
            return;
        }
        if (_blocks.back() == Block::layer) {
            Break("a layer cannot stand inside a layer (is an \"end\" missing?)");
            _blocks.push_back(Block::skipped);
            return;
        }
        _blocks.push_back(Block::layer);
        if (_broken)
            return;
        LayerDef layer;
        if (!fields.Expect(0, 1)
            || (fields.size() == 2 && !fields.Name(1, max_name_length, false, &layer.name)))
            Break(fields.error());
        else if (static_cast<int>(_emitter->layers.size()) == max_layers)
            Break("it has more than " + std::to_string(max_layers) + " layers");
        else
            _emitter->layers.push_back(std::move(layer));
        return;
    }
    if (in_emitter) {
        Break("a " + std::string(word) + " cannot stand inside an emitter (is an \"end\" missing?)");
        _blocks.push_back(Block::skipped);
        return;
    }
    if (word == "emitter") {
        OpenEmitter(fields);
        return;
    }
    std::string name;
    if (!fields.Expect(1, 1) || !fields.Name(1, max_name_length, false, &name)) {
        Error(fields.error() + "; the folder is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    if (_tree->folder(_folder).depth == max_folder_depth) {
        Error("folder \"" + name + "\" is nested deeper than " + std::to_string(max_folder_depth)
            + " folders; it is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    if (_tree->folder_count() > max_folders_per_file) {
        Error("more than " + std::to_string(max_folders_per_file) + " folders; folder \"" + name
            + "\" is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    const int folder = _tree->AddFolder(_folder, name);
    if (folder < 0) {
        Error("\"" + name + "\" names an emitter of this folder already; the folder is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    _folder = folder;
    _blocks.push_back(Block::folder);
}

void Parser::OpenEmitter(Fields& fields)
{
    std::string name;
    if (!fields.Expect(1, 1) || !fields.Name(1, max_name_length, false, &name)) {
        Error(fields.error() + "; the emitter is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    if (_emitters == max_emitters_per_file) {
        Error("more than " + std::to_string(max_emitters_per_file) + " emitters; emitter \"" + name
            + "\" is left out");
        _blocks.push_back(Block::skipped);
        return;
    }
    ++_emitters;
    _emitter = std::make_shared<EmitterDef>();
    _emitter->name = name;
    _broken = false;
    _blocks.push_back(Block::emitter);
}

void Parser::Close()
{
    const Block block = _blocks.back();
    _blocks.pop_back();
    switch (block) {
    case Block::folder:
        _folder = _tree->folder(_folder).parent;
        break;
    case Block::emitter:
        CloseEmitter();
        break;
    case Block::layer:
        CloseLayer();
        break;
    case Block::skipped:
        break;
    }
}

void Parser::CloseLayer()
{
    if (_broken)
        return;
    const LayerDef& layer = _emitter->layers.back();
    if (layer.image.empty())
        Break("a layer has no image");
    else if (layer.frames * layer.frame_width > max_strip_width)
        Break("the strip of " + std::to_string(layer.frames) + " frames of "
            + std::to_string(layer.frame_width) + " pixels is wider than " + std::to_string(max_strip_width));
}

void Parser::CloseEmitter()
{
    if (!_broken) {
        int particles = 0;
        for (const LayerDef& layer : _emitter->layers) {
            particles += layer.max_particles;
            if (layer.window_start >= _emitter->duration)
                Break("a layer's window starts at or after the duration");
        }
        if (_emitter->layers.empty())
            Break("it has no layer");
        else if (_emitter->warm_up >= _emitter->duration)
            Break("the warm-up is not shorter than the duration");
        else if (particles > max_particles_per_emitter)
            Break("its layers hold " + std::to_string(particles) + " particles, more than "
                + std::to_string(max_particles_per_emitter));
    }
    if (_broken)
        _emitter->layers.clear();
    const std::string name = _emitter->name;
    if (!_tree->AddEmitter(_folder, std::move(_emitter)))
        Error("\"" + name + "\" is named twice in one folder; the first one holds");
    _emitter.reset();
    _broken = false;
}

void Parser::EmitterField(Fields& fields)
{
    const std::string_view word = fields.word(0);
    for (const EmitterFloat& field : emitter_floats) {
        if (word == field.word) {
            if (!fields.Expect(1, 1) || !fields.Float(1, field.min, field.max, &((*_emitter).*field.value)))
                Break(fields.error());
            return;
        }
    }
    bool* flag = word == "loop"   ? &_emitter->loop
        : word == "interpolation" ? &_emitter->interpolation
                                  : nullptr;
    if (!flag)
        Break("\"" + std::string(word) + "\" is no emitter setting");
    else if (!fields.Expect(1, 1) || !fields.Bool(1, flag))
        Break(fields.error());
}

void Parser::LayerField(Fields& fields)
{
    LayerDef& layer = _emitter->layers.back();
    const std::string_view word = fields.word(0);
    for (const FloatField& field : layer_floats) {
        if (word != field.word)
            continue;
        float first = 0.0f;
        float second = 0.0f;
        if (!fields.Expect(field.min_values, field.second ? 2 : 1)
            || !fields.Float(1, field.min, field.max, &first)
            || (fields.size() == 3 && !fields.Float(2, field.min, field.max, &second))) {
            Break(fields.error());
            return;
        }
        if (fields.size() == 2)
            second = first;
        if (field.ordered && second < first) {
            Break(std::string(word) + ": the second number is below the first");
            return;
        }
        layer.*field.first = first;
        if (field.second)
            layer.*field.second = second;
        return;
    }
    for (const IntField& field : layer_ints) {
        if (word == field.word) {
            if (!fields.Expect(1, 1) || !fields.Int(1, field.min, field.max, &(layer.*field.value)))
                Break(fields.error());
            return;
        }
    }
    bool ok = true;
    if (word == "image") {
        ok = fields.Expect(3, 3) && fields.Name(1, max_image_name_length, true, &layer.image)
            && fields.Int(2, 1, max_frame_size, &layer.frame_width)
            && fields.Int(3, 1, max_frame_size, &layer.frame_height);
    } else if (word == "blend") {
        ok = fields.Expect(1, 1);
        if (ok && fields.word(1) != "add" && fields.word(1) != "alpha") {
            Break("blend: \"" + std::string(fields.word(1)) + "\" is neither add nor alpha");
            return;
        }
        layer.additive = fields.word(1) == "add";
    } else if (word == "shape") {
        const std::string_view kind = fields.word(1);
        if (kind == "point") {
            ok = fields.Expect(1, 1);
            layer.shape = Shape::point;
            layer.shape_size = 0.0f;
        } else if (kind == "line" || kind == "circle") {
            ok = fields.Expect(2, 2) && fields.Float(2, 0.0f, max_shape_size, &layer.shape_size);
            layer.shape = kind == "line" ? Shape::line : Shape::circle;
        } else {
            Break("shape: \"" + std::string(kind) + "\" is not point, line or circle");
            return;
        }
    } else if (word == "size") {
        ok = fields.Keys(1, 0.0f, max_particle_size, &layer.size);
    } else if (word == "alpha") {
        ok = fields.Keys(1, 0.0f, 1.0f, &layer.alpha);
    } else if (word == "colour" || word == "color") {
        ok = fields.Keys(1, 0.0f, 1.0f, &layer.colour);
    } else {
        Break("\"" + std::string(word) + "\" is no layer setting");
        return;
    }
    if (!ok)
        Break(fields.error());
}

} // namespace pfx
