#pragma once

#include "velmora/model/user/profiles_index.h"
#include "velmora/model/user/user_profiles.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The players' records of the binary profiles file, found in its bytes. A
// record is the player's name and image, each length-prefixed (in files of the
// previous program, then the images kept because they could not be read); the
// first record begins with its class's preamble.
//
// Bytes are a player's record only when the name is one a player can have
// (player_name.h) and the image looks like one the game writes, or when the
// record fills the bytes exactly up to the record after it. Damage costs only
// the record it is in, and of that record only what the damage hides: a record
// whose length fields are damaged is read from where it starts up to where the
// records after it start (found by their own shape), a record cut with the
// file keeps what is there, and only a record whose name cannot be read is
// dropped. The records read before the damage always stand, and where a
// record's image fills its sections exactly no search looks inside it. With
// the saved count of one, the bytes after the head are that one player's.
//
// Where the index (profiles_index.h) is given, the records it confirms are
// taken as they are wherever their bytes stand whole (a record whose image
// it confirms keeps the name it gives, whatever became of the name's bytes),
// and only the bytes between them are read by their shape.
class CProfileRecords {
public:
    static constexpr std::size_t k_unknown_count = SIZE_MAX;

    explicit CProfileRecords(const std::string& bytes);

    // Before reading: finds the records of the index's description whose
    // parts the bytes hold most of, wherever they stand from from on. The
    // readings after take them as they are.
    void Confirm(const std::vector<CProfilesIndex::File>& files, std::size_t from);
    // Reads the records from at, where the first one's class preamble begins,
    // to the end of the bytes; expected is the saved count, or
    // k_unknown_count, item_version the layout the list's head names.
    void ReadList(std::size_t at, std::size_t expected, std::uint32_t item_version);
    // Finds the records in bytes that no sound head leads to, from at on.
    void Search(std::size_t at);
    // Does a record start at at that the index confirms, or that reads whole
    // by its shape (its image fills its sections exactly)?
    bool ReadsWholeAt(std::size_t at) const;
    // Did the reading take the first record where it starts?
    bool ReadFirst() const { return _sound_records > 0; }
    // A record found whose name cannot be read is the player of this name
    // (the current one, whom the head names and no record read): the only
    // one, where she alone is missing, or the one where the index puts the
    // current player's record. Her image is taken as those bytes hold it.
    // False where there is none such.
    bool ClaimUnnamed(const std::string& name, bool one_missing);
    // The records found whose name cannot be read but whose image reads whole
    // are kept, their names as their bytes have them; the others are dropped.
    void KeepUnnamed();

    bool IsDamaged() const { return _damaged; }
    // Do two records have the same name?
    bool RepeatsAName() const;
    // Does a record's name have a letter the game's font lacks (damage; the
    // name dialog types none)?
    bool HasUntypeableName() const;
    // Is the record's image as long as its saved length says (not cut, nor
    // read up to the next record)?
    bool HoldsSavedImage(std::size_t record) const;
    // The records' layout read (0: name, image; 1: then the kept images).
    std::uint32_t GetLayout() const { return _layout; }
    // What was noted of the damage, in the order met.
    const std::vector<std::string>& GetNotes() const { return _notes; }
    std::size_t GetCount() const { return _records.size(); }
    // The place in file order of the record read with the name; k_no_current without one.
    std::size_t Find(const std::string& name) const;
    bool Holds(const std::string& name) const { return Find(name) != CProfilesIndex::k_no_current; }
    // The records found, in file order, as the store's profiles.
    std::list<CUserProfiles::Profile> TakeProfiles() const;
    // Which of them the index confirms, in the same order.
    std::vector<bool> GetConfirmed() const;
    // Puts in every record of bare (the same bytes read with no index) whose
    // image fills its sections exactly, in place of the
    // unconfirmed records it overlaps; then drops the unconfirmed records
    // that lie inside another's image. Answers how many it put in.
    std::size_t KeepWhole(const CProfileRecords& bare);
    // The description of the bytes read, where nothing was damaged.
    CProfilesIndex::File Describe() const;
    // The current players' names as the descriptions that the bytes hold
    // every record of give them, the confirming one's first (none where the
    // bytes do not hold every record it describes).
    const std::vector<std::string>& GetIndexedCurrents() const { return _indexed_currents; }

private:
    // Where a record's parts lie in the bytes.
    struct Span {
        std::size_t at = 0; // the name's length
        std::string name;
        std::size_t image_at = 0;
        std::size_t image_end = 0;
        std::size_t end = 0;
        std::vector<std::vector<char>> kept;
        // Confirmed by the index, whose name and lengths it takes over the bytes'.
        bool mended = false;
        bool confirmed = false; // by the index, whole or mended
    };
    // The longest run of records found by their shape, one after another.
    struct Chain {
        std::size_t start = 0; // the end of the bytes without one
        std::size_t count = 0;
        std::size_t whole = 0; // images that fill their sections exactly
        bool reaches_end = false;
    };

    // Reads in the record layout of the class version (0: name, image; 1:
    // then the kept images) from at, the first record's name length.
    void ReadSequence(std::size_t at);
    // A reading of the same bytes with the same confirmed records.
    CProfileRecords Fresh() const;
    // The records of the description that the bytes hold from from on.
    std::vector<Span> FindConfirmed(
        const CProfilesIndex::File& file, std::size_t from, std::string& current) const;
    // The confirmed record that starts at at, or null.
    const Span* ConfirmedAt(std::size_t at) const;
    // Where the first confirmed record after at starts; the end of the bytes without one.
    std::size_t NextConfirmed(std::size_t at) const;
    // Reads the bytes from at to next, where a confirmed record starts, by their shape.
    void ReadBetween(std::size_t at, std::size_t next);
    // Does a whole player's name other than name (or one byte of damage away
    // from it) end just before the image's length at length_at?
    bool OtherNameBefore(std::size_t length_at, const std::string& name) const;
    // The bytes from at to end stand where a record does, but hold no name.
    void Unnamed(std::size_t at, std::size_t end);
    // The record that the bytes from at to end hold, whatever its name: by
    // its lengths where they frame it, else after a name of the length that
    // does. False where none does.
    bool Frame(std::size_t at, std::size_t end, Span& span) const;
    // What the end of the bytes is: the file's, or the next record's.
    const char* EndName() const;
    // The one record that the bytes from at to end hold, of layout 0; false
    // (noted) where its name cannot be read.
    bool ReadOne(std::size_t at, std::size_t end);
    // After damage met at at: mends the record before it or reads the
    // damaged one, takes the records found after it; answers where to go on.
    std::size_t Resync(std::size_t at);
    // The bytes from at to next hold no whole record: what they are.
    void ReadGap(std::size_t at, std::size_t next);
    // Takes the records found by shape from at on; answers where they end.
    std::size_t Follow(std::size_t at);
    // A record found by its shape: where it ends, and the run from it.
    struct Shape {
        std::size_t end = 0;
        Chain chain;
    };

    // The best run of records found by their shape from an offset on.
    Chain BestChain(std::size_t from);
    // Finds every record that the bytes hold by its shape (made on the first damage).
    void IndexShapes();
    const Shape* FindShape(std::size_t at) const;
    static bool IsBetter(const Chain& chain, const Chain& than);

    // The record at at, none of its parts past limit; name_length when given
    // replaces the saved one.
    bool Parse(std::size_t at, std::size_t limit, Span& span, std::uint64_t name_length = 0) const;
    // The kept images of a record of layout 1 at pos, moving pos past them.
    bool ParseKept(std::size_t& pos, std::size_t limit, std::vector<std::vector<char>>& kept) const;
    // A record at at whose name reads, its image all the bytes from after its
    // length up to next (none when the length is not there).
    bool ParseNamed(std::size_t at, std::size_t next, Span& span) const;
    // Does a record start at at by its shape: a player's name, and an image
    // that looks like one?
    bool IsShaped(std::size_t at, Span& span) const;
    // Is the record a player's? chained: also where the record ends just
    // where the file or a next record does.
    bool IsTaken(const Span& span, bool chained) const;
    bool IsPlausibleImage(const Span& span) const;
    // Do the record's image's sections fill it exactly?
    bool IsWholeImage(const Span& span) const;
    void Note(const std::string& text);

    const std::string* _bytes;
    std::size_t _file_size; // the whole file's (more than the bytes where they end at a record)
    std::uint32_t _layout = 0;
    std::size_t _expected = k_unknown_count;
    static constexpr std::size_t k_unknown_first = SIZE_MAX;
    std::size_t _first_at = k_unknown_first; // the first record's name length
    std::vector<Span> _records;
    std::vector<std::string> _notes;
    bool _damaged = false;
    std::size_t _sound_records = SIZE_MAX; // read before the first damage
    bool _indexed = false;
    std::vector<Shape> _shapes; // in file order
    std::vector<std::size_t> _best_from; // by shape: the best run at or after it
    std::vector<Span> _confirmed; // in file order
    std::string _indexed_current; // the confirming description's
    std::vector<std::string> _indexed_currents;
    std::size_t _indexed_current_at = SIZE_MAX; // where the description puts that record
    // Records read before this reading's first (a reading between confirmed
    // ones), for the notes' numbers.
    std::size_t _before = 0;
    std::size_t _after = 0; // and after it, where the count tells

    // Bytes where a record stands whose name cannot be read.
    std::vector<Span> _unnamed;
};
