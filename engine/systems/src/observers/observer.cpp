#include "quarn/systems/observer.h"

#include "quarn/systems/observers.h"

namespace quarn {

AObserver::AObserver(int id1, int id2, int id3, int id4)
{
    if (!engine::observers.available())
        return;
    for (int id : { id1, id2, id3, id4 }) {
        if (id >= 0)
            engine::observers->Attach(this, id);
    }
}

AObserver::~AObserver()
{
    if (engine::observers.available())
        engine::observers->Detach(this, 0);
}

} // namespace quarn
