/*
 * Parses a small document with libxml2 and checks lookups by element name and by attribute value,
 * including missing and null nodes. The nodes belong to the document, so it is freed after the
 * last lookup.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include "foundation/XMLUtil2.h"

namespace {

TEST(XMLUtil2Reads, ChildrenAreFoundByNameAndByAttribute) {
    std::string xml = "<root><a id=\"one\">first</a><b kind=\"x\" id=\"two\">second</b><a id=\"three\">third</a></root>";
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "noname.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(nullptr, document);
    xmlNodePtr root = xmlDocGetRootElement(document);
    EXPECT_EQ("first", XMLUtil2::stringValueForNode(XMLUtil2::getNodeByName("a", root)));
    EXPECT_EQ(nullptr, XMLUtil2::getNodeByName("c", root));
    EXPECT_EQ("second", XMLUtil2::stringValueForNode(XMLUtil2::getNodeByPropertyValue("two", root)));
    EXPECT_EQ("x", XMLUtil2::stringValueForProperty(XMLUtil2::getNodeByName("b", root), "kind"));
    EXPECT_EQ("", XMLUtil2::stringValueForProperty(XMLUtil2::getNodeByName("a", root), "kind"));
    EXPECT_EQ("third", XMLUtil2::stringValueForSubElement(root, "id", "three"));
    // A missing attribute reads as an empty string, so asking for an empty kind matches the first
    // child, which has no kind at all.
    EXPECT_EQ("first", XMLUtil2::stringValueForSubElement(root, "kind", ""));
    EXPECT_EQ("", XMLUtil2::stringValueForNode(nullptr));
    EXPECT_EQ(nullptr, XMLUtil2::getNodeByName("a", nullptr));
    xmlFreeDoc(document);
}

}  // namespace
