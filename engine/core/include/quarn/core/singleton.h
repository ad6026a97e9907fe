#pragma once

#include "quarn/core/noncopyable.h"
#include "quarn/core/static_interface.h"

#include <utility>

namespace quarn::core {

// The manager face every service implementation answers.
class ISingleton {
public:
    // Address of the flag that is true while the instance exists.
    virtual const bool* GetAvailChecker() const = 0;
    // Deletes the instance (if any), lowers the flag and returns its address.
    virtual const bool* Destroy() = 0;
    virtual ~ISingleton() = default;
};

class singleton_common { };

// Holds the one instance of a service implementation T. T derives from its
// manager interface and from singleton<T>; its static Create calls create().
// An instance still alive at program exit is destroyed by the destroyer.
template <class T> class singleton : public singleton_common, private noncopyable {
public:
    static T* instance() noexcept { return _s_instance; }
    static bool exists() noexcept { return _s_available; }

    // A face of the instance as {pointer, flag}; {null, no_availability} when none.
    template <class I> static static_interface<I> face() noexcept
    {
        if (!_s_instance)
            return {};
        return { static_cast<I*>(_s_instance), &_s_available };
    }

protected:
    template <class Manager, class... Args> static static_interface<Manager> create(Args&&... args)
    {
        (void)&_s_destroyer; // make sure the exit-time destroyer exists
        if (_s_instance)
            destroy_instance();
        _s_instance = new T(std::forward<Args>(args)...);
        _s_available = true;
        return face<Manager>();
    }

    static const bool* avail_checker() noexcept { return &_s_available; }

    static const bool* destroy_instance()
    {
        T* doomed = _s_instance;
        _s_instance = nullptr;
        _s_available = false;
        delete doomed;
        return &_s_available;
    }

private:
    struct destroyer {
        ~destroyer()
        {
            if (_s_available)
                destroy_instance();
        }
    };

    static inline T* _s_instance = nullptr;
    static inline bool _s_available = false;
    static inline destroyer _s_destroyer {};
};

} // namespace quarn::core
