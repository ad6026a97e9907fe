#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/log.h"

namespace quarn {
class IStore;
}

namespace quarn::kernel_impl {

// Manager of the log service; GetLog answers {null, no_availability} once it is gone.
class ILogManager : public core::ISingleton {
public:
    virtual core::static_interface<ILog> GetLog() = 0;
};

// The HTML log: the page file_name (null: "log.html") in the store's folder,
// truncated now. When the store is missing or the file cannot be created the log
// stays silent for its whole life.
core::static_interface<ILogManager> CreateHtmlLog(
    const core::static_interface<IStore>& store, const char* file_name);
// A log that accepts every call and writes nothing.
core::static_interface<ILogManager> CreateEmptyLog();

} // namespace quarn::kernel_impl
