/*
 * Keeps labels alive while they have effects playing, updating and drawing them in the order
 * added. Null labels are refused because the loops call through each pointer unchecked.
 */
#include "velmora/widgets/flying_label_container.h"

#include "quarn/objects/gfx_object.h"

#include <algorithm>

void CFlyingLabelContainer::Add(std::shared_ptr<quarn::AGfxObject> label)
{
    if (label)
        _labels.push_back(std::move(label));
}

void CFlyingLabelContainer::Update(float dt)
{
    for (const auto& label : _labels)
        label->Update(dt);
    // Runs after the updates, so a label whose last effect has just ended isn't drawn again.
    _labels.erase(
        std::remove_if(_labels.begin(), _labels.end(),
            [](const std::shared_ptr<quarn::AGfxObject>& label) { return label->GetPlayingEffects() == 0; }),
        _labels.end());
}

void CFlyingLabelContainer::Render() const
{
    for (const auto& label : _labels)
        label->Render();
}
