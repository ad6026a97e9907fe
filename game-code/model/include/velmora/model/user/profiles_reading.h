#pragma once

#include "velmora/model/user/profiles_index.h"
#include "velmora/model/user/user_profiles.h"

#include <list>
#include <string>
#include <vector>

class CProfileRecords;

// What the binary profiles file's bytes hold, with what its index says of
// them: the players a start takes, in file order, each with a name the players
// dialog could have made and no other player has, and the current one.
//
// A file that reads whole by its own format is sound, whatever the index
// says: its head as the program writes it, the count, every record's name and
// image, no name twice, the last record ending at the file's end and the
// current name naming one of the players (or none). It is taken as it is;
// the index may describe another save (a copy restored from a backup or
// brought from another machine, or one written before the index).
//
// Any other file is damaged. The records the index confirms are taken byte
// for byte wherever they stand whole, under the name the index gives them,
// and the bytes no confirmed record holds are read by their shape. The
// head's current player stays current wherever a record of hers is read, or
// is the one record whose name cannot be read; else the index's current player
// is. No record whose image reads is dropped for its name: one whose name
// cannot be read or repeats one before it is kept under a name made of what
// reads of it. The index only adds: every record the bytes alone read whole is
// kept whole beside it, and of two records of one name the one it confirms
// keeps the name.
class CProfilesReading {
public:
    CProfilesReading(const std::string& bytes, const std::vector<CProfilesIndex::File>& index);

    bool IsSound() const { return _sound; }
    // Could the head be placed (else the records were searched for)?
    bool IsHeadRead() const { return _head_read; }
    // The damage met, in the order met.
    const std::vector<std::string>& GetNotes() const { return _notes; }
    // The players kept under a name of their own making.
    const std::vector<std::string>& GetWarnings() const { return _warnings; }
    // The players read, in file order.
    const std::list<CUserProfiles::Profile>& GetProfiles() const { return _profiles; }
    // The current player's name: empty for none, or a name no record has.
    const std::string& GetCurrent() const { return _current; }
    // A sound file's description.
    const CProfilesIndex::File& Describe() const { return _description; }
    // Of a sound file: whether a description of the index is the file's, and
    // the players whose records a description in the file's own layout gives
    // other checksums for (none where the index describes another save).
    bool IsDescribed() const { return _described; }
    const std::vector<std::string>& GetChangedPlayers() const { return _changed; }

private:
    // What a damaged file's head and records read as, beside the index.
    struct Damaged {
        std::string current;
        bool head_read = true;
        std::vector<std::string> notes;
    };
    Damaged ReadDamaged(const std::vector<CProfilesIndex::File>& index, CProfileRecords& records) const;
    void CompareWithIndex(const std::vector<CProfilesIndex::File>& index);
    // Of a sound file: does a description of the index hold its records as
    // they are, with another head? Its current player is then current.
    bool HeadOfIndexedRecords(const std::vector<CProfilesIndex::File>& index);
    // Images with one damaged section length mended (image_frame.h).
    void MendSections(const CProfileRecords& records);
    // Names that cannot be read, have letters the font lacks, or repeat one
    // the index confirms or one before them, made anew (confirmed: which
    // profiles the index confirms).
    void SettleNames(const std::vector<bool>& confirmed);
    // The head's current name that names no player read: of the players one
    // byte from it, the index's current one (indexed: of the descriptions of
    // every record of the file; of several, the one fewest bits away), else
    // the one fewest bits away; without such players the index's current
    // one; else none.
    void SettleCurrent(const std::vector<std::string>& indexed);

    const std::string& _bytes;
    bool _sound = false;
    bool _head_read = true;
    std::vector<std::string> _notes;
    std::vector<std::string> _warnings;
    std::list<CUserProfiles::Profile> _profiles;
    std::string _current;
    CProfilesIndex::File _description;
    bool _described = false;
    std::vector<std::string> _changed;
};
