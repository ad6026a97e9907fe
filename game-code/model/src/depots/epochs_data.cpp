/*
 * Holds the single epochs depot and exposes it through a const accessor bound to the provider's
 * instance slot, so the accessor follows each create and destroy.
 */
#include "velmora/model/depots/epochs_data.h"

#include "quarn/core/depot_provider.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/depots/epochs_depot.h"

namespace {

depot_provider<CEpochsDepot> g_epochs;

} // namespace

namespace data::shop {

const quarn::depot_interface<CEpochsDepot> epochs { &g_epochs.instance };

void CreateEpochsData(const std::string& path)
{
    const quarn::CXmlFile document(path.c_str(), quarn::CXmlFile::file_name);
    CreateEpochsData(document.SelectFirstNode("Epochs"));
}

void CreateEpochsData(const quarn::CXmlNode& root)
{
    // Any earlier depot goes first, so a reload starts from an emptied provider.
    g_epochs.Destroy();
    g_epochs.Create(root);
}

void DestroyEpochsData()
{
    g_epochs.Destroy();
}

} // namespace data::shop
