#pragma once

#include "quarn/kernel/impl/store_manager.h"

#include <string>
#include <vector>

namespace quarn::kernel_impl {

// Resolves the save folder at the first request, creates it through the OS layer
// and keeps its path, ending in "/", for the rest of the run. A folder that
// cannot be made is still answered by its path, and made at a later request
// when it can be.
class CStore final : public IStore, public IStoreManager, public core::singleton<CStore> {
public:
    static core::static_interface<IStoreManager> Create(const IStoreManager::Ini& ini)
    {
        return create<IStoreManager>(ini);
    }

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IStore> GetStore() override { return face<IStore>(); }

    const char* GetFolder(StoreFolderLocation location) override;
    const char* GetFolder() override;

private:
    friend class core::singleton<CStore>;

    explicit CStore(const IStoreManager::Ini& ini);

    // Creates the named folder under base into _save_folder; false when it cannot be made.
    bool CreateUnder(const char* base, const std::string& name);

    int _location;
    std::string _store_folder_in_exec;
    std::string _store_folder_in_work;
    std::vector<char> _save_folder; // the resolved path with its NUL; empty until resolved
    std::string _unmade_folder; // the path answered while the folder cannot be made
};

} // namespace quarn::kernel_impl
