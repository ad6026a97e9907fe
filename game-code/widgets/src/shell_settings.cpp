#include "velmora/widgets/shell_settings.h"

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"

#include <memory>

namespace {

std::unique_ptr<CShellSettings> g_settings;

quarn::CXmlNode RootOf(quarn::CXmlFile& document)
{
    quarn::CXmlNode root = document.SelectFirstNode("VeskSettings");
    return root;
}

} // namespace

const CShellSettings& CShellSettings::Get()
{
    if (g_settings)
        return *g_settings;
    g_settings = std::make_unique<CShellSettings>();
    if (!quarn::kernel::fs.available())
        return *g_settings;
    const quarn::read_data_handle data = quarn::kernel::fs->ReadFile(k_file);
    quarn::CXmlFile document;
    if (!data || !document.TrySetData(data, k_file)) {
        if (quarn::kernel::log.available())
            quarn::kernel::log->Error(
                "Error: the shell's settings %s cannot be read; every online service is off", k_file);
        return *g_settings;
    }
    g_settings->_root = RootOf(document);
    return *g_settings;
}

void CShellSettings::Use(const std::string& text)
{
    g_settings = std::make_unique<CShellSettings>();
    if (text.empty())
        return;
    quarn::CXmlFile document(text.c_str(), quarn::CXmlFile::xml_text);
    g_settings->_root = RootOf(document);
}

void CShellSettings::Forget()
{
    g_settings.reset();
}

quarn::CXmlNode CShellSettings::Section(const char* name) const
{
    return _root.IsValid() ? _root.SelectFirstNode(name) : quarn::CXmlNode();
}

bool CShellSettings::IsEnabled(const char* section) const
{
    return GetBool(section, "Enabled", false);
}

std::string CShellSettings::GetString(const char* section, const char* key, const char* def) const
{
    const quarn::CXmlNode node = Section(section);
    return node.IsValid() ? node.GetAttrAsString(key, def) : std::string(def);
}

int CShellSettings::GetInt(const char* section, const char* key, int def) const
{
    const quarn::CXmlNode node = Section(section);
    return node.IsValid() ? node.GetAttrAsInt(key, def) : def;
}

float CShellSettings::GetFloat(const char* section, const char* key, float def) const
{
    const quarn::CXmlNode node = Section(section);
    return node.IsValid() ? node.GetAttrAsFloat(key, def) : def;
}

bool CShellSettings::GetBool(const char* section, const char* key, bool def) const
{
    const quarn::CXmlNode node = Section(section);
    return node.IsValid() ? node.GetAttrAsBool(key, def) : def;
}
