#pragma once

// The city view the city, menu and shop scenes share; for now a placeholder
// that builds nothing.
class CCommonCity {
public:
    void Init();

    bool IsInitialised() const { return _initialised; }

private:
    bool _initialised = false;
};
