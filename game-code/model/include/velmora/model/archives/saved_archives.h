#pragma once

// The four archive kinds every saved class is serialized with: boost's binary
// and XML output archives, and our input archives for both.
#include "velmora/model/archives/bounded_binary_iarchive.h"
#include "velmora/model/archives/skip_xml_iarchive.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
