#pragma once

#include <string>

#include <libxml/tree.h>

/// Static reads of a parsed libxml2 tree. Every operation accepts a null node and answers null
/// or "".
class XMLUtil2 {
public:
    /// The first direct child element named exactly `name` (not recursive).
    static xmlNodePtr getNodeByName(const std::string& name, xmlNodePtr node);
    /// The content of the node's first child.
    static std::string stringValueForNode(xmlNodePtr node);
    /// The first direct child having any attribute of that value.
    static xmlNodePtr getNodeByPropertyValue(const std::string& value, xmlNodePtr node);
    /// The value of the node's attribute of that name.
    static std::string stringValueForProperty(xmlNodePtr node, const std::string& attribute);
    /// The text of the first direct child whose attribute `attribute` has the value `value`
    /// (a missing attribute counts as "").
    static std::string stringValueForSubElement(xmlNodePtr node, const std::string& attribute, const std::string& value);
};
