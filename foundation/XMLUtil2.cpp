/*
 * Searches the direct children of a libxml2 node by name or attribute value; text is copied out,
 * while returned nodes still belong to the document's tree.
 */
#include "foundation/XMLUtil2.h"

namespace {
// The pointer borrows the string's buffer, so it serves only while that string lives unchanged.
const xmlChar* x(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : ""; }
}  // namespace

xmlNodePtr XMLUtil2::getNodeByName(const std::string& name, xmlNodePtr node) {
    if (!node) return nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, x(name)) == 0) return child;
    }
    return nullptr;
}

std::string XMLUtil2::stringValueForNode(xmlNodePtr node) {
    if (!node || !node->children) return "";
    // Only the first child counts: a text node 12 gives "12", but an element wrapping 12 gives "",
    // since element nodes carry no content of their own.
    return text(node->children->content);
}

xmlNodePtr XMLUtil2::getNodeByPropertyValue(const std::string& value, xmlNodePtr node) {
    if (!node) return nullptr;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        for (xmlAttrPtr attribute = child->type == XML_ELEMENT_NODE ? child->properties : nullptr; attribute;
             attribute = attribute->next) {
            xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
            bool match = content && xmlStrcmp(content, x(value)) == 0;
            // xmlNodeGetContent allocates a copy, so it is freed after the comparison, match or
            // not.
            xmlFree(content);
            if (match) return child;
        }
    }
    return nullptr;
}

std::string XMLUtil2::stringValueForProperty(xmlNodePtr node, const std::string& attribute) {
    if (!node || node->type != XML_ELEMENT_NODE) return "";
    xmlChar* value = xmlGetProp(node, x(attribute));
    // Copied before xmlGetProp's buffer is freed; a missing attribute's null becomes "".
    std::string result = text(value);
    xmlFree(value);
    return result;
}

std::string XMLUtil2::stringValueForSubElement(xmlNodePtr node, const std::string& attribute, const std::string& value) {
    if (!node) return "";
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && stringValueForProperty(child, attribute) == value) {
            // The first match ends the search, even when its text is empty.
            return stringValueForNode(child);
        }
    }
    return "";
}
