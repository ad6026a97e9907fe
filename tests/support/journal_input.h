#pragma once

#include "journal.h"
#include "quarn/kernel/input.h"

namespace quarn::test {

// An input whose per-frame calls go into the journal.
class JournalInput : public IInputInternal {
public:
    explicit JournalInput(Journal& journal)
        : _journal(journal)
    {
    }
    void Activate() override { _journal.push_back("input.activate"); }
    void Update() override { _journal.push_back("input.update"); }
    void Clear() override { _journal.push_back("input.clear"); }

private:
    Journal& _journal;
};

} // namespace quarn::test
