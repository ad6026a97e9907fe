#pragma once

#include "journal.h"
#include "quarn/systems/media.h"

namespace quarn::test {

// A media system whose per-frame update goes into the journal.
class JournalMedia : public IMediaInternal {
public:
    explicit JournalMedia(Journal& journal)
        : _journal(journal)
    {
    }
    void Update() override { _journal.push_back("media.update"); }

private:
    Journal& _journal;
};

} // namespace quarn::test
