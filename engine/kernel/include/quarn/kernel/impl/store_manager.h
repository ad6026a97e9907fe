#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/store.h"

#include <string>

namespace quarn::kernel_impl {

// Manager of the save-folder store; GetStore answers {null, no_availability} once it is gone.
class IStoreManager : public core::ISingleton {
public:
    struct Ini {
        int location = store_in_exec; // a StoreFolderLocation, used by GetFolder()
        std::string store_folder_in_exec; // folder name under the executable's folder
        std::string store_folder_in_work = "Vesk/Undefined"; // folder name under the work folder
    };

    virtual core::static_interface<IStore> GetStore() = 0;
};

// A new store; nothing is resolved or created until the first GetFolder.
core::static_interface<IStoreManager> CreateStore(const IStoreManager::Ini& ini);

} // namespace quarn::kernel_impl
