#pragma once

#include <memory>
#include <vector>

namespace quarn::core {

// A new copy of a graphics object (sprite, label, emitter) through its Clone, as the
// pointer's type; null for null, or when the copy is of another type.
template <class T> std::shared_ptr<T> clone(const std::shared_ptr<T>& object)
{
    if (!object)
        return nullptr;
    return std::dynamic_pointer_cast<T>(object->Clone());
}

// A new list of copies; null elements stay null.
template <class T> std::vector<std::shared_ptr<T>> clone(const std::vector<std::shared_ptr<T>>& objects)
{
    std::vector<std::shared_ptr<T>> copies;
    copies.reserve(objects.size());
    for (const std::shared_ptr<T>& object : objects)
        copies.push_back(clone(object));
    return copies;
}

} // namespace quarn::core
