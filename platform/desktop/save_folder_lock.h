#pragma once

#include <string>

namespace quarn::desktop {

// Holds the save folder for this copy of the program: an exclusive lock on
// "velmora.lock" in it, which the system lets go when the process ends, even
// when it is killed. Two copies saving into one folder would write over each
// other's temporary files. It also finds out whether anything can be saved there.
class CSaveFolderLock {
public:
    enum State {
        held, // this copy has the folder
        busy, // another copy has it
        unwritable, // nothing can be written there: reason says why
    };

    explicit CSaveFolderLock(const std::string& folder);
    ~CSaveFolderLock();
    CSaveFolderLock(const CSaveFolderLock&) = delete;
    CSaveFolderLock& operator=(const CSaveFolderLock&) = delete;

    State state() const { return _state; }
    // The path and the system's reason, when the folder is unwritable.
    const std::string& reason() const { return _reason; }

    static const char* const _s_file_name; // "velmora.lock"

private:
    int _file = -1;
    State _state = held;
    std::string _reason;
};

} // namespace quarn::desktop
