#include "text_system.h"

#include "quarn/kernel/log.h"

namespace quarn::engine_impl {

namespace {

void report_not_implemented()
{
    if (kernel::log.available())
        kernel::log->Debug("IText::Print() not implemented yet.");
}

} // namespace

core::static_interface<ITextProvider> CreateTextSystem()
{
    return CTextSystem::Create();
}

void CTextSystem::Print(float, float, const LabelDesc&)
{
    report_not_implemented();
}

void CTextSystem::Print(float, float, const LabelDesc&, core::param)
{
    report_not_implemented();
}

void CTextSystem::Print(float, float, const LabelDesc&, core::param, core::param)
{
    report_not_implemented();
}

} // namespace quarn::engine_impl
