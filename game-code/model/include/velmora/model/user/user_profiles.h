#pragma once

#include "velmora/model/user/crypt_xor.h"
#include "velmora/model/user/profiles_index.h"

#include <cstdint>
#include <istream>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The players ("profiles") of the device in one file, "profiles.xml" in the
// save folder: each a name and an image of the whole saved game. One profile
// at a time is current; the game state in memory belongs to it. The game object
// makes and reads images through the serializer that Init installs (see
// user_profile_serializer.h).
//
// Nothing saved is ever lost: the file is replaced whole through a temporary
// file; a file that cannot be read in full is kept aside once under a second
// name before anything is written over it, while every profile that can be
// read is kept (the stored current one stays current); the parts of an image
// that cannot be read start afresh while its bytes are kept in the side file
// "<path>.kept" (its owner's alone: an older image may hold a password) with
// the profile's name until the profile is removed.
//
// The binary file has an index beside it, "<path>.index" (profiles_index.h),
// written at each save before the file is replaced: a reader takes the
// records it confirms as they are, and knows the current player where the
// file's head is damaged. A current name that names no player makes the first
// player current, and the file counts as damaged.
class CUserProfiles {
public:
    // The kind of every archive of the store: the file and the images alike.
    enum ArchiveType : std::uint32_t { at_binary = 0, at_xml = 1 };

    // One player: the name and the image (bytes of an archive of the store's kind).
    struct Profile {
        std::string name;
        std::vector<char> data;
        // Images of this profile that could not be read, oldest first (kept in
        // the side file, never in the profiles file).
        std::vector<std::vector<char>> kept_images;
    };

    // What makes and reads the game's image.
    class ISerializable {
    public:
        // Reads the game from the image, section by section; with only, just
        // the sections named there (the defaults pass, over a fresh image).
        // damaged names the sections that could not be read, which are left
        // for the defaults pass. False (logged) when the image cannot be read
        // at all (as one of a newer program).
        virtual bool Load(
            std::istream& in, const std::vector<std::string>* only, std::vector<std::string>& damaged)
            = 0;
        // Writes the game's image; false (logged) when it cannot.
        virtual bool Save(std::ostream& out) = 0;
        virtual ~ISerializable() = default;
    };
    template <class Game, class IArchive, class OArchive> class profile_serializer;

    // Reads the file at once (a missing one is created empty). Only one of the
    // two hooks set is refused (logged; neither is used).
    CUserProfiles(ArchiveType type, const char* path, SaveDataHook encode, SaveDataHook decode);
    ~CUserProfiles();
    CUserProfiles(const CUserProfiles&) = delete;
    CUserProfiles& operator=(const CUserProfiles&) = delete;

    // Binds the store to the game object (user_profile_serializer.h) and takes
    // the image of a fresh player.
    template <class Game> void Init(Game& game);
    // The fresh player's image, from the installed serializer.
    void CreateEmptyProfile();

    // The current profile's image into the game. The sections of the image
    // that cannot be read are taken from the fresh player's image (logged by
    // name), all of them when the image cannot be read at all; a damaged
    // image is kept. False without a serializer or a current profile.
    bool LoadCurUser();
    // The game into the current profile's image, then the whole file. False
    // without a serializer or a current profile, or when either step fails.
    bool SaveCurUser();
    // Writes the whole file; false (logged) when it could not be replaced.
    bool SaveProfiles();

    // Saves the current profile, makes the named one current and loads it.
    bool SetCurUser(const std::string& name);
    // The current profile's name; empty without one.
    const std::string& GetCurUser() const;
    // The name at the index in list order; empty past the end.
    const std::string& GetUser(std::uint32_t index) const;
    void GetUsers(std::vector<std::string>& names) const;
    std::uint32_t GetUsersCount() const;
    // A new profile with the fresh player's image, appended; the current one
    // stays. False for a name in use or one no player can have or type
    // (player_name.h); with save, the result of SaveProfiles.
    bool AddUser(const std::string& name, bool save);
    // Drops the profile with its kept images; removing the current one leaves
    // none current. False for an unknown name; with save, the result of SaveProfiles.
    bool RemoveUser(const std::string& name, bool save);

    // The profiles, in file order (for the profile serializers and tests).
    const std::list<Profile>& GetProfiles() const { return _profiles; }

    // Element names of the XML form.
    static const char* const _s_user_profile_header; // "UserProfile"
    static const char* const _s_user_profile_data; // "ProfileData"
    static const char* const _s_cur_user_name; // "CurUserName"
    static const char* const _s_kept_suffix; // ".kept": the side file of unreadable images
    static const char* const _s_index_suffix; // ".index": what the binary file holds
    static const std::string _s_empty_user_name;

    // The binary file's bytes for the profiles with the named one current,
    // and their description for the index.
    static std::string WriteBinary(
        const std::list<Profile>& profiles, const std::string& current, CProfilesIndex::File& description);

    // Logs a failed image load or save as critical; text is null for an
    // unknown failure.
    static void ReportImageFailure(bool saving, const char* text);

private:
    using ProfileList = std::list<Profile>;

    void LoadProfiles(const char* path);
    // The side file's images, given to the profiles of their names.
    void LoadKeptImages();
    // Writes the side file when it holds images or held some; false (logged) on failure.
    bool SaveKeptImages();
    void DoLoadDataBin(const std::string& bytes, std::string& cur_name);
    // The index's descriptions of the file; none where there is none or it
    // cannot be read (a warning: the file is then read by its records' shape).
    std::vector<CProfilesIndex::File> ReadIndex();
    // Whether the binary file on disk now reads whole; _on_disk then
    // describes it (it is read back: another run may have replaced the file
    // this one read).
    bool DescribeOnDisk();
    // Before the binary file is replaced by next: the index describes both
    // it and the file on disk; next and the index's descriptions of a damaged
    // file on disk; where there is no file, it is removed until next is
    // written. False (logged) when an index that no longer tells the truth
    // stays; told says whether a failed write of the index was logged.
    bool PrepareIndex(const CProfilesIndex::File& next, bool& told);
    // After next has replaced the file; told as PrepareIndex left it.
    void CompleteIndex(const CProfilesIndex::File& next, bool told);
    // tell: a failure is logged.
    bool WriteIndex(const std::vector<CProfilesIndex::File>& files, bool tell);
    void DoLoadDataXml(std::istream& in, std::string& cur_name);
    void DoSaveDataXml(std::ostream& out, const std::string& cur_name) const;
    void InstallSerializer(std::unique_ptr<ISerializable> serializer);
    // Drops profiles with a name no player can have or met before (logged).
    void DropInvalidProfiles();
    // Keeps the file aside (moved, or linked for the caller to write over; see
    // save_file.h); on failure no save of this run may replace the files.
    void KeepDamagedFile(const std::string& path, const std::vector<unsigned char>& bytes, bool move);
    ProfileList::iterator Find(const std::string& name);
    bool HasCurrent() const { return _cur != _profiles.end(); }

    ArchiveType _archive_type;
    SaveDataHook _encode;
    SaveDataHook _decode;
    std::string _path;
    ProfileList _profiles;
    ProfileList::iterator _cur;
    std::unique_ptr<ISerializable> _profile_serializer;
    std::vector<char> _empty_profile;
    // The file on disk holds what could not be kept aside: this run never writes over it.
    bool _file_locked = false;
    // The side file exists or must be written (to drop images of removed profiles).
    bool _kept_file_used = false;
    // Profiles or images were dropped while reading: one more reason to keep a copy.
    bool _read_damage = false;
    // What the binary file on disk holds, as last read or written; unset
    // where that is not known (a damaged file).
    bool _on_disk_known = false;
    CProfilesIndex::File _on_disk;
    // The index was there but could not be read, or described another save
    // than the sound file: it is written afresh.
    bool _index_unread = false;
    bool _index_stale = false;
};
