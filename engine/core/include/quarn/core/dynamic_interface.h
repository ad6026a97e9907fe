#pragma once

#include <utility>

namespace quarn::core {

// A counted handle to an object with AddRef and Release: copying takes a
// reference, destroying releases one. Null means "none" (a failed load, say).
template <class T> class dynamic_interface {
public:
    dynamic_interface() = default;
    dynamic_interface(T* object)
        : _object(object) // NOLINT: handles are made from raw objects
    {
        if (_object)
            _object->AddRef();
    }
    dynamic_interface(const dynamic_interface& other)
        : dynamic_interface(other._object)
    {
    }
    dynamic_interface(dynamic_interface&& other) noexcept
        : _object(std::exchange(other._object, nullptr))
    {
    }
    template <class U>
    dynamic_interface(const dynamic_interface<U>& other)
        : dynamic_interface(other.get())
    {
    }
    ~dynamic_interface()
    {
        if (_object)
            _object->Release();
    }

    // Takes the new reference before dropping the old, so self-assignment is safe.
    dynamic_interface& operator=(const dynamic_interface& other)
    {
        if (other._object)
            other._object->AddRef();
        if (_object)
            _object->Release();
        _object = other._object;
        return *this;
    }
    dynamic_interface& operator=(dynamic_interface&& other) noexcept
    {
        if (this != &other) {
            if (_object)
                _object->Release();
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    void reset() { *this = dynamic_interface(); }

    friend bool operator==(const dynamic_interface& x, const dynamic_interface& y)
    {
        return x._object == y._object;
    }
    friend bool operator!=(const dynamic_interface& x, const dynamic_interface& y)
    {
        return x._object != y._object;
    }

private:
    T* _object = nullptr;
};

} // namespace quarn::core
