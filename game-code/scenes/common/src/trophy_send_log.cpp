/*
 * Gathers text under a mutex, up to k_kept_chars, until Flush or the destructor logs it line by
 * line.
 */
#include "velmora/scenes/common/trophy_send_log.h"

#include "quarn/kernel/log.h"
#include "quarn/registry/kernel.h"

#include <utility>

CTrophySendLog::~CTrophySendLog()
{
    Flush();
}

void CTrophySendLog::Write(const std::string& text)
{
    const std::lock_guard<std::mutex> lock(_mutex);
    // A service that answers with a whole page must not flood the log.
    if (_waiting.size() + text.size() > k_kept_chars) {
        // The size never exceeds k_kept_chars, so this subtraction cannot wrap; a full buffer
        // appends nothing.
        _waiting.append(text, 0, k_kept_chars - _waiting.size());
        _cut = true;
        return;
    }
    _waiting += text;
}

void CTrophySendLog::Flush()
{
    std::string text;
    bool cut = false;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // Swapping empties the shared buffer, so writers need not wait while the lines are logged.
        std::swap(text, _waiting);
        std::swap(cut, _cut);
    }
    // Without a log, the text already taken is dropped.
    if (text.empty() || !quarn::kernel::log.available())
        return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Blank lines are skipped: "a\n\nb" logs "a" and "b".
        if (end > start)
            quarn::kernel::log->Info("Trophy service: %s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
    if (cut)
        quarn::kernel::log->Info("Trophy service: (the rest of the exchange is left out)");
}
