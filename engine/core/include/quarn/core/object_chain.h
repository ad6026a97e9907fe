#pragma once

namespace quarn::core {

// Links every live object of T into one list per type (newest first), so a system
// can visit all of them, e.g. to rebuild GPU objects after the context is lost.
// T derives object_chain<T>. Main thread only.
template <class T> class object_chain {
public:
    // Calls (object->*member)() on every live object, newest first. The next link
    // is read before the call, so the call may destroy its own object.
    template <class R> static void ForEachObj(R (T::*member)())
    {
        for (object_chain* node = _s_head; node;) {
            object_chain* next = node->_next;
            (static_cast<T*>(node)->*member)();
            node = next;
        }
    }
    template <class R, class P, class A> static void ForEachObj(R (T::*member)(P), A&& argument)
    {
        for (object_chain* node = _s_head; node;) {
            object_chain* next = node->_next;
            (static_cast<T*>(node)->*member)(argument);
            node = next;
        }
    }
    static T* head() { return static_cast<T*>(_s_head); }
    T* next_in_chain() const { return static_cast<T*>(_next); }

protected:
    object_chain() { link(); }
    object_chain(const object_chain&) { link(); }
    object_chain& operator=(const object_chain&) { return *this; }
    ~object_chain() { unlink(); }

private:
    void link()
    {
        _next = _s_head;
        if (_s_head)
            _s_head->_prev = this;
        _s_head = this;
        _in_chain = true;
    }
    void unlink()
    {
        if (!_in_chain)
            return;
        if (_prev)
            _prev->_next = _next;
        else
            _s_head = _next;
        if (_next)
            _next->_prev = _prev;
        _in_chain = false;
        _prev = _next = nullptr;
    }

    bool _in_chain = false;
    object_chain* _next = nullptr;
    object_chain* _prev = nullptr;
    static inline object_chain* _s_head = nullptr;
};

} // namespace quarn::core
