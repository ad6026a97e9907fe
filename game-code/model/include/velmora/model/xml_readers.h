#pragma once

#include "quarn/xml/xml_node.h"
#include "velmora/model/resource_credit.h"
#include "velmora/model/shape_cell.h"

#include <string>
#include <vector>

// The element shapes the game's data files share.

// credit = {"type", "amount"} of the node (ints, default 0).
void ParseResourceCredit(const quarn::CXmlNode& node, ResourceCredit& credit);

// Empties credits, then fills it from the node's Resource children in document
// order. False, with credits empty, when the children cannot be selected; true
// otherwise, also for none.
bool ParseResourceCreditVector(const quarn::CXmlNode& node, std::vector<ResourceCredit>& credits);

// Replaces cells by the node's Cell children ("dx", "dy", "power"). False, with
// cells untouched, when the children cannot be selected.
bool ParseShapeCellVector(const quarn::CXmlNode& node, std::vector<ShapeCell>& cells);

// The settings file name of this device family: the platform's game postfix
// inserted before the last "." (appended when there is none); the name itself
// when the postfix is empty or the OS services are missing.
std::string AddPostfix(const std::string& name);
// The same with the postfix given.
std::string AddPostfix(const std::string& name, const std::string& postfix);
