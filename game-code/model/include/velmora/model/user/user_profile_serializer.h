/*
 * Moves the whole game between memory and a profile's image, with the archive pair chosen at run
 * time by the store's archive type. Init builds the serializer for that pair around a reference to
 * the game and passes its ownership to InstallSerializer. Load sets up the archive's section state
 * before it reads the game, then hands back the names of the damaged sections; Save writes the
 * same element. A failure that costs the image is logged and answered with false.
 */
#pragma once

#include "quarn/core/assert.h"
#include "velmora/model/archives/bounded_binary_iarchive.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/archives/image_sections.h"
#include "velmora/model/archives/skip_xml_iarchive.h"
#include "velmora/model/user/user_profiles.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// The store's binding to the game object: an image is an archive of the
// store's kind, without the archive header, holding the game as the element
// "ProfileData". Game is serialized with boost (a serialize member) in sections
// that answer through the archive's CImageSections (image_sections.h).
template <class Game, class IArchive, class OArchive>
class CUserProfiles::profile_serializer : public CUserProfiles::ISerializable {
public:
    explicit profile_serializer(Game& game)
        : _game(game)
    {
    }

    bool Load(
        std::istream& in, const std::vector<std::string>* only, std::vector<std::string>& damaged) override
    {
        damaged.clear();
        constexpr bool xml = std::is_same_v<IArchive, boost::archive::skip_xml_iarchive>;
        unsigned int flags = boost::archive::no_header;
        if constexpr (xml)
            flags |= boost::archive::no_xml_tag_checking;
        // The binary image is looked at before it is read (image_frame.h).
        std::ostringstream copy;
        if constexpr (!xml) {
            // Inserting an empty buffer would set failbit on copy, so an empty input is left out
            // and bytes stays empty.
            if (in.peek() != std::char_traits<char>::eof())
                copy << in.rdbuf();
        }
        std::string bytes = copy.str();
        // The copy is mended, so the bytes behind the input stay as they were. For XML the copy is
        // empty and the count is 0.
        const std::size_t whole_sections = CImageFrame::Mend(bytes);
        std::istringstream image(bytes);
        std::unique_ptr<IArchive> archive;
        try {
            // The archive reads from its stream by reference; image is declared before the archive
            // and so outlives it.
            archive = std::make_unique<IArchive>(xml ? in : image, flags);
        } catch (const std::exception& e) {
            ReportImageFailure(false, e.what());
            return false;
        }
        CImageSections& sections = CImageSections::Of(*archive);
        // Both settings must be in place before the read below, since the game's sections go by
        // them while it runs.
        if (only)
            sections.ReadOnly(*only);
        sections.SetWholeSections(whole_sections);
        try {
            *archive >> boost::serialization::make_nvp(_s_user_profile_data, _game);
        } catch (const std::exception& e) {
            // A throw fails the load only while some section is unmet; after that the image counts
            // as read and damaged names what to default.
            if (!sections.AreAllMet()) {
                ReportImageFailure(false, e.what());
                return false;
            }
        } catch (...) {
            if (!sections.AreAllMet()) {
                ReportImageFailure(false, nullptr);
                return false;
            }
        }
        damaged = sections.GetDamaged();
        return true;
    }

    bool Save(std::ostream& out) override
    {
        try {
            OArchive archive(out, boost::archive::no_header);
            archive << boost::serialization::make_nvp(_s_user_profile_data, _game);
            return true;
        } catch (const std::exception& e) {
            ReportImageFailure(true, e.what());
        } catch (...) {
            ReportImageFailure(true, nullptr);
        }
        return false;
    }

private:
    // Not owned: the game must outlive this serializer.
    Game& _game;
};

template <class Game> void CUserProfiles::Init(Game& game)
{
    std::unique_ptr<ISerializable> serializer;
    switch (_archive_type) {
    case at_binary:
        // With nothrow a failed allocation gives null, which the check after the switch reports
        // before anything is installed.
        serializer.reset(new (std::nothrow) profile_serializer<Game, boost::archive::bounded_binary_iarchive,
            boost::archive::binary_oarchive>(game));
        break;
    case at_xml:
        serializer.reset(new (std::nothrow)
                profile_serializer<Game, boost::archive::skip_xml_iarchive, boost::archive::xml_oarchive>(
                    game));
        break;
    default:
        QUARN_FAIL(quarn::core::assert_crash,
            "CUserProfiles: unknown archive type: " + std::to_string(static_cast<unsigned>(_archive_type)));
        return;
    }
    if (!serializer) {
        QUARN_FAIL(quarn::core::assert_crash, "_profile_serializer != NULL");
        return;
    }
    InstallSerializer(std::move(serializer));
}
