#pragma once

#include "quarn/systems/impl/text_provider.h"

namespace quarn::engine_impl {

class CTextSystem : public IText, public ITextProvider, public core::singleton<CTextSystem> {
public:
    static core::static_interface<ITextProvider> Create() { return create<ITextProvider>(); }

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IText> GetTextSystem() override { return face<IText>(); }

    void Print(float x, float y, const LabelDesc& label) override;
    void Print(float x, float y, const LabelDesc& label, core::param first) override;
    void Print(float x, float y, const LabelDesc& label, core::param first, core::param second) override;
};

} // namespace quarn::engine_impl
