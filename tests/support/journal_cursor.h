#pragma once

#include "journal.h"
#include "quarn/systems/cursor_internal.h"

namespace quarn::test {

// A cursor whose per-frame update and drawing go into the journal.
class JournalCursor : public ICursorInternal {
public:
    explicit JournalCursor(Journal& journal)
        : _journal(journal)
    {
    }
    bool Update(float) override
    {
        _journal.push_back("cursor.update");
        return true;
    }
    void Render() override { _journal.push_back("cursor.render"); }
    void ResetSystem() override { }

private:
    Journal& _journal;
};

} // namespace quarn::test
