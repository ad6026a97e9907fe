#pragma once

namespace quarn {

// What a one-off text printed through IText would look like. Printing is not
// implemented, so nothing builds or reads one yet.
struct LabelDesc { };

} // namespace quarn
