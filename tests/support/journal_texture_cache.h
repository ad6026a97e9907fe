#pragma once

#include "fake_caches.h"
#include "journal.h"

#include <cstdint>

namespace quarn::test {

// A texture cache whose delayed discards go into the journal.
class JournalTextureCache : public FakeTextureCache {
public:
    explicit JournalTextureCache(Journal& journal)
        : _journal(journal)
    {
    }
    std::uint32_t DiscardDelayed() override
    {
        _journal.push_back("discard_delayed");
        return 0;
    }

private:
    Journal& _journal;
};

} // namespace quarn::test
