#pragma once

#include "emitter_def.h"
#include "file_tree.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pfx {

class Fields;

// Reads the text of a particle file into a tree. The header line decides whether
// the data is read at all; past it, every problem is reported and read around:
// an emitter with a problem is kept without layers, a block beyond the limits is
// left out, and the file's end closes whatever is open.
class Parser {
public:
    Parser(FileTree* tree, std::vector<std::string>* errors);

    // false when the data is not a particle file of a version this library reads.
    bool Parse(const char* data, std::size_t size);

private:
    enum class Block { folder, emitter, layer, skipped };

    bool Header(std::string_view line);
    void Line(std::string_view text);
    void Open(Fields& fields);
    void Close();
    void OpenEmitter(Fields& fields);
    void CloseEmitter();
    void CloseLayer();
    void EmitterField(Fields& fields);
    void LayerField(Fields& fields);
    // A problem outside any emitter, or in one: that emitter then loads empty and
    // its later problems are not reported.
    void Error(const std::string& text);
    void Break(const std::string& text);

    FileTree* _tree;
    std::vector<std::string>* _errors;
    int _line = 0;
    int _reported = 0;
    int _suppressed = 0;

    std::vector<Block> _blocks;
    int _folder = 0;
    int _emitters = 0;
    std::shared_ptr<EmitterDef> _emitter;
    bool _broken = false;
};

} // namespace pfx
