/*
 * Defines which chip fields a saved game holds and in what order, for binary and XML archives. One
 * serialize body serves both saving and reading through operator&, so the two follow the same
 * order. The binary form carries no element names, so the order of the lines is its format; the
 * XML form is also matched by the names given to make_nvp. Moving, adding or renaming a line
 * therefore changes how existing images are read.
 */
#include "velmora/model/depots/chips_serialize.h"

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/nvp.hpp>

using boost::serialization::make_nvp;

template <class Archive> void serialize(Archive& archive, ChipDescEx& chip, const unsigned int version)
{
    boost::archive::check_class_version<ChipDescEx>(archive, version);
    // Of the credit only the amount is saved; its type keeps the value it has in memory.
    archive& make_nvp("credit_amount", chip.credit.amount);
    archive& make_nvp("adv_is_avail", chip.adv_is_avail);
    archive& make_nvp("adv_urgency", chip.adv_urgency);
    archive& make_nvp("adv_use_count", chip.adv_use_count);
    archive& make_nvp("bt_avail_at_level", chip.bt_avail_at_level);
    archive& make_nvp("bt_use_count", chip.bt_use_count);
}

template <class Archive> void serialize(Archive& archive, CChipsDepot& chips, const unsigned int version)
{
    boost::archive::check_class_version<CChipsDepot>(archive, version);
    // The number of chips is not saved: reading fills the chips already in the list, by position,
    // so both lists must have the length and order they had at saving.
    for (ChipDescEx& chip : chips._chips)
        archive& make_nvp("chip_item", chip);
    for (ChipDescEx& chip : chips._bonus_chips)
        archive& make_nvp("bonus_item", chip);
    archive& make_nvp("_last_used_bonus", chips._last_used_bonus);
}

template <class Archive> void serialize(Archive& archive, ChipStateData& state, const unsigned int version)
{
    boost::archive::check_class_version<ChipStateData>(archive, version);
    archive& make_nvp("type", state.type);
    archive& make_nvp("adv_amount", state.adv_amount);
    archive& make_nvp("adv_is_avail", state.adv_is_avail);
    archive& make_nvp("adv_urgency", state.adv_urgency);
    archive& make_nvp("adv_use_count", state.adv_use_count);
}

// The template bodies are in this source file, so each archive type needs its line here;
// ChipDescEx needs none, being reached through CChipsDepot.
template void serialize(boost::archive::binary_oarchive&, CChipsDepot&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, CChipsDepot&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, CChipsDepot&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, CChipsDepot&, const unsigned int);
template void serialize(boost::archive::binary_oarchive&, ChipStateData&, const unsigned int);
template void serialize(boost::archive::bounded_binary_iarchive&, ChipStateData&, const unsigned int);
template void serialize(boost::archive::xml_oarchive&, ChipStateData&, const unsigned int);
template void serialize(boost::archive::skip_xml_iarchive&, ChipStateData&, const unsigned int);
