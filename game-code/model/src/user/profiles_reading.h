#pragma once

#include "user/profile_records.h"
#include "velmora/model/user/profiles_index.h"
#include "velmora/model/user/user_profiles.h"

#include <list>
#include <string>
#include <vector>

// What the binary profiles file's bytes hold, with what its index says of them.
//
// A file that reads whole by its own format is sound, whatever the index
// says: its head as the program writes it, the count, every record's name and
// image, the last record ending at the file's end and the current name naming
// one of the players (or none). It is taken as it is; the index may describe
// another save (a copy restored from a backup or brought from another
// machine, or one written before the index).
//
// Any other file is damaged. The records the index confirms are taken byte
// for byte wherever they stand whole, and the bytes no confirmed record holds
// are read by their shape (profile_records.h). The head's current player
// stays current wherever a record of hers is read, or is the one record whose
// name cannot be read; else the index's current player is.
class CProfilesReading {
public:
    CProfilesReading(const std::string& bytes, const std::vector<CProfilesIndex::File>& index);

    bool IsSound() const { return _sound; }
    // Could the head be placed (else the records were searched for)?
    bool IsHeadRead() const { return _head_read; }
    // The damage met, in the order met.
    const std::vector<std::string>& GetNotes() const { return _notes; }
    std::list<CUserProfiles::Profile> TakeProfiles() const;
    // The current player's name: empty for none, or a name no record has.
    const std::string& GetCurrent() const { return _current; }
    // A sound file's description (the current record not set).
    CProfilesIndex::File Describe() const;
    // Of a sound file: whether a description of the index is the file's, and
    // the players whose records a description in the file's own layout gives
    // other checksums for (none where the index describes another save).
    bool IsDescribed() const { return _described; }
    const std::vector<std::string>& GetChangedPlayers() const { return _changed; }

private:
    void ReadDamaged(const std::vector<CProfilesIndex::File>& index);
    void CompareWithIndex(const std::vector<CProfilesIndex::File>& index);

    const std::string& _bytes;
    CProfileRecords _records;
    bool _sound = false;
    bool _head_read = true;
    std::vector<std::string> _notes;
    std::string _current;
    bool _described = false;
    std::vector<std::string> _changed;
};
