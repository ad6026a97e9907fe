#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/media.h"

namespace quarn::engine_impl {

// Manager of the media system; its getters answer {null, no_availability} once it is gone.
class IMediaProvider : public core::ISingleton {
public:
    virtual core::static_interface<IMedia> GetMediaSystem() = 0;
    virtual core::static_interface<IMediaInternal> GetMediaInternalSystem() = 0;
};

// Creates the media system (logs "Media system creating..." at debug level). It
// reaches the sample and music caches through their registry slots when it plays.
core::static_interface<IMediaProvider> CreateMediaSystem();

} // namespace quarn::engine_impl
