#pragma once

#include "quarn/resources/xml_cache.h"

#include <memory>

namespace quarn::resources_impl {

// The XML cache the resource caches provider creates first and destroys last.
// keep: hold every parsed document until Clear or destruction. Logs nothing.
std::unique_ptr<IXmlCache> CreateXmlCache(bool keep);

} // namespace quarn::resources_impl
