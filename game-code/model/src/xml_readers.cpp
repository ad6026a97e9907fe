/*
 * Fills resource credits and shape cells from XML child nodes, with 0 for a missing attribute, and
 * inserts the game's postfix into names.
 */
#include "velmora/model/xml_readers.h"

#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "quarn/xml/xml_node_list.h"

void ParseResourceCredit(const quarn::CXmlNode& node, ResourceCredit& credit)
{
    credit.type = node.GetAttrAsInt("type", 0);
    credit.amount = node.GetAttrAsInt("amount", 0);
}

bool ParseResourceCreditVector(const quarn::CXmlNode& node, std::vector<ResourceCredit>& credits)
{
    // Cleared before the lookup, so a failed parse leaves the list empty rather than with old
    // credits.
    credits.clear();
    const quarn::CXmlNodeList list = node.SelectNodes("Resource");
    if (!list.IsValid())
        return false;
    credits.resize(list.GetLength());
    for (std::size_t i = 0; i < list.GetLength(); ++i)
        ParseResourceCredit(list[i], credits[i]);
    return true;
}

bool ParseShapeCellVector(const quarn::CXmlNode& node, std::vector<ShapeCell>& cells)
{
    const quarn::CXmlNodeList list = node.SelectNodes("Cell");
    if (!list.IsValid())
        return false;
    // Cleared only once the list has proved valid: on false the caller's cells stay as they were,
    // unlike the credits above.
    cells.clear();
    for (std::size_t i = 0; i < list.GetLength(); ++i) {
        const quarn::CXmlNode cell = list[i];
        cells.push_back(
            { cell.GetAttrAsInt("dx", 0), cell.GetAttrAsInt("dy", 0), cell.GetAttrAsInt("power", 0) });
    }
    return true;
}

std::string AddPostfix(const std::string& name)
{
    return quarn::os::ios.available() ? AddPostfix(name, quarn::os::ios->GetGamePostfix()) : name;
}

std::string AddPostfix(const std::string& name, const std::string& postfix)
{
    if (postfix.empty())
        return name;
    // Splits at the last dot: "a.b.png" with "_x" gives "a.b_x.png", while "a" has no dot and
    // gives "a_x".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + postfix;
    return name.substr(0, dot) + postfix + name.substr(dot);
}
