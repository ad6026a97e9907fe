#include "audio/impl/bass_music.h"

#include "audio/impl/bass_channel.h"

namespace quarn::kernel_impl {

CBassMusic::CBassMusic(std::shared_ptr<alayer::Mixer> mixer, alayer::Handle module)
    : _mixer(std::move(mixer))
    , _module(_mixer ? module : alayer::no_handle)
{
}

CBassMusic::~CBassMusic()
{
    if (_module)
        _mixer->FreeModule(_module);
}

channel_handle CBassMusic::PlayEx(int, bool, bool)
{
    return channel_handle(new CBassChannel(nullptr, alayer::no_handle));
}

} // namespace quarn::kernel_impl
