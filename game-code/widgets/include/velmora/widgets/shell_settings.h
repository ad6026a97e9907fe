#pragma once

#include "quarn/xml/xml_node.h"

#include <string>

// The shell's settings dictionary, "settings/vesk_settings.xml": one element
// per section under the root "VeskSettings", its keys as attributes. It holds
// no secret: the keys that would (account keys, store ids, service addresses)
// ship empty, and the services they serve answer unavailable.
class CShellSettings {
public:
    static constexpr const char* k_file = "settings/vesk_settings.xml";

    // The dictionary, read through the engine's file system on first use; a
    // missing or damaged file is logged and every section is then missing.
    static const CShellSettings& Get();
    // Takes the dictionary from XML text instead (empty text: no dictionary),
    // until Forget; for tests and tools.
    static void Use(const std::string& text);
    // The next Get reads the file again.
    static void Forget();

    // Invalid when the section is missing.
    quarn::CXmlNode Section(const char* name) const;
    // The section's "Enabled"; false when it or the section is missing.
    bool IsEnabled(const char* section) const;
    std::string GetString(const char* section, const char* key, const char* def = "") const;
    int GetInt(const char* section, const char* key, int def = 0) const;
    float GetFloat(const char* section, const char* key, float def = 0.0f) const;
    bool GetBool(const char* section, const char* key, bool def = false) const;

private:
    quarn::CXmlNode _root;
};
