#pragma once

#include "quarn/os/impl/movie_service.h"

#include <set>
#include <string>

namespace quarn::os_impl {

// The movie service before the engine installs its player: each clip is kept
// under its key, shows nothing and plays until it is stopped.
class CMovieKeys final : public IMovieService {
public:
    void Play(const std::string& key, const std::string&, float, float, float, float) override
    {
        _keys.insert(key);
    }
    bool IsPlaying(const std::string& key) const override { return _keys.count(key) != 0; }
    void AddSkipButton(const std::string&) override { }
    bool Stop(const std::string& key) override { return _keys.erase(key) != 0; }

private:
    std::set<std::string> _keys;
};

} // namespace quarn::os_impl
