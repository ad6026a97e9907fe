#include "url_openings.h"

#include "program_launcher.h"

namespace quarn::os_impl {

namespace {

// Decided pages kept for their callers to ask about.
constexpr std::size_t k_kept = 8;

} // namespace

CUrlOpenings::CUrlOpenings(tell refused, clock::duration grace)
    : _refused(refused)
    , _grace(grace)
{
}

bool CUrlOpenings::Open(const std::string& address, const char* opener)
{
    Poll();
    const watched_program program = LaunchWatchedProgram({ opener, address });
    Opening opening;
    opening.address = address;
    opening.pid = program.pid;
    opening.started = clock::now();
    _openings.push_back(opening);
    if (!program.started)
        Decide(_openings.back(), IOsRun::url_refused);
    else if (program.pid == 0)
        Decide(_openings.back(), IOsRun::url_opened);
    return program.started;
}

IOsRun::url_state CUrlOpenings::State(const std::string& address)
{
    Poll();
    for (auto opening = _openings.rbegin(); opening != _openings.rend(); ++opening) {
        if (opening->address == address)
            return opening->state;
    }
    return IOsRun::url_none;
}

void CUrlOpenings::Poll()
{
    const clock::time_point now = clock::now();
    for (Opening& opening : _openings) {
        if (opening.pid == 0)
            continue;
        bool succeeded = false;
        if (EndOfWatchedProgram(opening.pid, succeeded)) {
            opening.pid = 0;
            if (opening.state == IOsRun::url_opening)
                Decide(opening, succeeded ? IOsRun::url_opened : IOsRun::url_refused);
        } else if (opening.state == IOsRun::url_opening && now - opening.started >= _grace) {
            // Still watched, to be reaped when the browser it became ends.
            Decide(opening, IOsRun::url_opened);
        }
    }
    std::size_t decided = 0;
    for (auto opening = _openings.rbegin(); opening != _openings.rend(); ++opening) {
        if (opening->state != IOsRun::url_opening && opening->pid == 0)
            ++decided;
    }
    // The oldest decided and reaped ones go first.
    for (auto opening = _openings.begin(); decided > k_kept && opening != _openings.end();) {
        if (opening->state != IOsRun::url_opening && opening->pid == 0) {
            opening = _openings.erase(opening);
            --decided;
        } else {
            ++opening;
        }
    }
}

void CUrlOpenings::Decide(Opening& opening, IOsRun::url_state state)
{
    opening.state = state;
    if (state == IOsRun::url_refused && _refused)
        _refused(opening.address);
}

} // namespace quarn::os_impl
