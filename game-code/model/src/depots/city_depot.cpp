/*
 * Publishes one city view through a const accessor; nothing here deletes the view.
 */
#include "velmora/model/depots/city_depot.h"

namespace {

ICityDepot* g_city = nullptr;

} // namespace

namespace data {

const quarn::depot_interface<ICityDepot> city { &g_city };

void SetCity(ICityDepot* view)
{
    g_city = view;
}

} // namespace data
