#pragma once

#include <memory>
#include <vector>

namespace quarn {
class AGfxObject;
}

// The short-lived labels that fly off the board (scores, match and combo
// captions). Each is added with its effects attached and playing and is dropped
// once none of them plays any more.
class CFlyingLabelContainer {
public:
    void Add(std::shared_ptr<quarn::AGfxObject> label);
    // Updates each label with its effects, then drops those whose effects have all ended.
    void Update(float dt);
    void Render() const;

    const std::vector<std::shared_ptr<quarn::AGfxObject>>& GetLabels() const { return _labels; }

private:
    std::vector<std::shared_ptr<quarn::AGfxObject>> _labels;
};
