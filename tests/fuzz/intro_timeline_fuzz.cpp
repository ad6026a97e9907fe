// An intro timeline read from an XML document and played through: frames, skip
// steps, fader fades, rewinds. It must end, and always in the order of time.
// Malformed XML is a level-0 assert (crush_exception), which is what the
// program does.
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_file.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "velmora/scenes/common/timeline.h"
#include "velmora/scenes/common/timeline_event.h"
#include "velmora/widgets/screen_fader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace quarn;

namespace {

// Frames played at most; a script's times beyond them are never reached.
constexpr int k_frames = 300;

struct Rig {
    test::RecordingLog log;
    test::ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void Play(CTimeline& timeline, bool fast)
{
    for (int frame = 0; frame < k_frames && !timeline.IsComplete(); ++frame) {
        timeline.Update(fast ? 0.1f : 0.05f, fast);
        for (std::size_t i = 1; i < timeline._events.size(); ++i) {
            if (timeline._events[i]->_time < timeline._events[i - 1]->_time)
                std::abort();
        }
        for (const std::shared_ptr<CTimelineEvent>& event : timeline._events) {
            if (event->_state == 1 && event->_type == tet_fade)
                timeline._new_events.push_back(std::make_shared<CTimelineEvent>(
                    tet_fader_fade, event->_time, event->_ids, event, false));
            if (event->_state == 1 && event->_type == tet_fader_fade)
                timeline.StartFaderFade(*event);
        }
        timeline._fader->Update(0.05f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    try {
        const CXmlFile document(
            std::string(reinterpret_cast<const char*>(data), size).c_str(), CXmlFile::xml_text);
        const CXmlNode node = document.SelectFirstNode("Timeline");
        auto fader = std::make_shared<CScreenFader>(100, 255u, 0, false);
        CTimeline timeline(node, fader);
        Play(timeline, false);
        timeline.Rewind();
        timeline.SkipOn();
        Play(timeline, true);
        timeline.SkipOff();
        timeline.CancelSounds();
    } catch (const core::crush_exception&) {
    }
    rig.log.Clear();
    return 0;
}
