#pragma once

#include "pfx/library.h"
#include "temp_dir.h"
#include "test_paths.h"

#include <string>
#include <vector>

namespace quarn::test {

// A file of the test data (tests/particles/data).
inline std::string ParticleDataFile(const std::string& name)
{
    return ReadDiskFile(std::string(quarn::test::TestsSource()) + "/particles/data/" + name);
}

// A particle file holding one emitter named "e" with the given settings and layers.
inline std::string OneEmitter(const std::string& body)
{
    return "particles 1\nemitter e\n" + body + "\nend\n";
}

// A layer of one image and the given settings.
inline std::string Layer(const std::string& body)
{
    return "layer\nimage p.png 16 16\n" + body + "\nend\n";
}

// Opens text and loads the emitter at path ("folder/name" from the root); 0 when
// either fails. The file stays open.
inline pfx::EmitterHandle LoadEmitter(pfx::Library& library, const std::string& text, const std::string& path,
    std::vector<std::string>* errors = nullptr)
{
    const pfx::FileHandle file = library.OpenFile(text.data(), text.size(), errors);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!file || !library.SetCurrentFolder(file, "") || !library.SetCurrentFolder(file, folder.c_str()))
        return pfx::no_handle;
    return library.LoadEmitter(file, name.c_str());
}

} // namespace quarn::test
