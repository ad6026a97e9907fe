#pragma once

#include "quarn/kernel/store.h"

#include <string>

namespace quarn::test {

// An IStore whose save folder is a given folder (ending in "/").
class FakeStore : public IStore {
public:
    explicit FakeStore(std::string folder)
        : _folder(std::move(folder))
    {
    }
    const char* GetFolder(StoreFolderLocation) override { return _folder.c_str(); }
    const char* GetFolder() override { return _folder.c_str(); }

private:
    std::string _folder;
};

} // namespace quarn::test
