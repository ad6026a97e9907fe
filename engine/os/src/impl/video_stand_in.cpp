#include "video_stand_in.h"

namespace quarn::os_impl {

void CVideoStandIn::Play(const std::string& key, const std::string& file, float seconds)
{
    _clips[key] = { file, seconds };
}

bool CVideoStandIn::Stop(const std::string& key)
{
    return _clips.erase(key) != 0;
}

const std::vector<std::string>& CVideoStandIn::Advance(float dt)
{
    _ended.clear();
    for (auto& [key, clip] : _clips) {
        clip.left -= dt;
        if (!(clip.left > 0.0f))
            _ended.push_back(key);
    }
    return _ended;
}

} // namespace quarn::os_impl
