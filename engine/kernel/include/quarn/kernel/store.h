#pragma once

#include "quarn/registry/kernel.h"

namespace quarn {

// Where the save folder lives.
enum StoreFolderLocation : int {
    store_in_exec = 0, // under the executable's folder
    store_in_work = 1, // under the work folder
    store_exec_or_work = 2, // the executable's folder when writable, else the work folder
    store_removable_or_work = 3, // the executable's folder when removable and writable, else work
};

// The save folder: resolved and created at the first request, then fixed for the run.
class IStore {
public:
    // The save folder's path, ending in "/"; owned by the store. The first
    // successful resolution holds whatever location is asked for later. A folder
    // that cannot be had is a level-0 assert.
    virtual const char* GetFolder(StoreFolderLocation location) = 0;
    // GetFolder of the location given at creation.
    virtual const char* GetFolder() = 0;

    virtual ~IStore() = default;
};

} // namespace quarn
