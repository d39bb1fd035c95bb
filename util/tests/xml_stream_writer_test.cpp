/*
 * Checks a writer that appends XML to a string owned by the caller. A start tag or empty-element
 * tag stays pending, without its closing bracket, until the next output, so that attributes can
 * still be added. Many cases therefore compare the output in the middle of a document. The others
 * cover line breaks and indentation, escaping, namespace prefixes, and what is left in the output
 * when a call throws.
 */
#include "util/XmlStreamWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ravo::util::xml::XmlStreamWriter;
using ravo::util::xml::XmlStreamWriterException;

// The messages are compared in full, so a change of wording in the writer has to be made here too.
const char* const kAttributeError = "Kann Attribut nicht schreiben, weil kein aktuelles Element vorhanden ist";
const char* const kEndError = "Fehler beim schreiben eines Elementendes: Es gibt kein offenes Element.";
const char* const kNamespaceError = "Namensraum nicht gefunden";

// Joins the parts with CRLF, the writer's line end, and puts none behind the last, as the writer
// does not end a document with one.
std::string lines(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += parts[i];
    }
    return out;
}

class XmlStreamWriterTest : public ::testing::Test {
protected:
    // Must be declared before the writer: members are built in this order, and the writer is given
    // this string.
    std::string out;
    XmlStreamWriter indented{out, "UTF-8", true};

    // Runs the call and expects the writer's exception with the message; the
    // output must keep what was written before the throw.
    template <typename Call>
    void expectError(Call call, const std::string& message, const std::string& outputAfter) {
        try {
            call();
            FAIL() << "no exception, output " << out;
        } catch (const XmlStreamWriterException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // Also shows whether the failing call closed a pending tag before it threw.
        EXPECT_EQ(out, outputAfter);
    }
};

// Serves both the indented and the plain test, so their expected outputs differ in nothing but
// line breaks and tabs. The element a is left open on purpose for writeEndDocument to close.
void writeExample(XmlStreamWriter& w) {
    w.writeStartDocument();
    w.writeStartElement("a");
    w.writeAttribute("k", "x\"y");
    w.writeStartElement("b");
    w.writeCharacters("1<2");
    w.writeEndElement();
    w.writeEmptyElement("c");
    w.writeEndDocument();
}

TEST_F(XmlStreamWriterTest, DocumentWithNestedElementsAttributesAndEscaping) {
    writeExample(indented);
    EXPECT_EQ(out, lines({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<a k=\"x&quot;y\">", "\t<b>1&lt;2</b>",
                          "\t<c/>", "</a>"}));
}

TEST(XmlStreamWriterPlainTest, WithoutIndentationNoLineBreaksOrTabs) {
    std::string out;
    XmlStreamWriter w(out, "UTF-8", false);
    writeExample(w);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a k=\"x&quot;y\"><b>1&lt;2</b><c/></a>");
}

TEST_F(XmlStreamWriterTest, DeepNestingIndentsOneTabPerLevel) {
    indented.writeStartElement("r");
    indented.writeStartElement("s");
    indented.writeTextElement("t", "v");
    indented.writeStartElement("u");
    indented.writeEmptyElement("w");
    // Closes u, s and r from the inside out, each end tag at the depth of its start tag.
    indented.writeEndDocument();
    EXPECT_EQ(out, lines({"<r>", "\t<s>", "\t\t<t>v</t>", "\t\t<u>", "\t\t\t<w/>", "\t\t</u>", "\t</s>", "</r>"}));
}

TEST_F(XmlStreamWriterTest, DeclarationVersionAndEncodingForms) {
    std::string a, b;
    // Without a second argument the declaration names the encoding given to the constructor; with
    // one, the argument takes precedence.
    XmlStreamWriter(a, "ISO-8859-15", true).writeStartDocument("1.1");
    XmlStreamWriter(b, "UTF-8", true).writeStartDocument("1.0", "US-ASCII");
    EXPECT_EQ(a, "<?xml version=\"1.1\" encoding=\"ISO-8859-15\"?>");
    EXPECT_EQ(b, "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>");
}

TEST_F(XmlStreamWriterTest, FirstStartTagIsFirstByteWithoutDeclaration) {
    indented.writeStartElement("a");
    indented.writeEndElement();
    // A line break comes before a tag when something has been written already, so none stands
    // here. An element closed by writeEndElement keeps separate start and end tags even when
    // empty.
    EXPECT_EQ(out, "<a></a>");
}

TEST_F(XmlStreamWriterTest, TextElementForms) {
    indented.writeStartElement("r");
    // Empty text gives the short form, whereas the optional variant below writes nothing at all
    // for it.
    indented.writeTextElement("a", "");
    indented.writeTextElement("b", "x&y");
    indented.writeOptionalTextElement("c", "");
    indented.writeOptionalTextElement("d", "z");
    indented.writeEndElement();
    EXPECT_EQ(out, lines({"<r>", "\t<a/>", "\t<b>x&amp;y</b>", "\t<d>z</d>", "</r>"}));
}

// A skipped optional element must not touch the pending tag, otherwise the attribute that follows
// would throw.
TEST_F(XmlStreamWriterTest, OptionalTextElementWithEmptyTextLeavesPendingTagOpen) {
    indented.writeStartElement("a");
    indented.writeOptionalTextElement("b", "");
    EXPECT_EQ(out, "<a");
    indented.writeAttribute("k", "v");
    indented.writeEndElement();
    EXPECT_EQ(out, "<a k=\"v\"></a>");
}

TEST_F(XmlStreamWriterTest, TextAfterChildPutsEndTagOnNewLine) {
    indented.writeStartElement("a");
    indented.writeEmptyElement("b");
    indented.writeCharacters("t");
    indented.writeEndElement();
    // The text follows the child directly. The end tag moves to a new line because a has a child
    // element, even though text was written last.
    EXPECT_EQ(out, "<a>\r\n\t<b/>t\r\n</a>");
}

// Quotes are escaped in attribute values but not in content. Apostrophes, tabs, line ends and the
// invalid byte FF pass unchanged in both.
TEST_F(XmlStreamWriterTest, EscapingOfContentAndAttributes) {
    const std::string tricky = "a&b<c>d\"e'f\tg\r\nh\xC3\xA4\xFF";
    indented.writeStartElement("e");
    indented.writeAttribute("v", tricky);
    indented.writeCharacters(tricky);
    indented.writeEndElement();
    EXPECT_EQ(out,
              "<e v=\"a&amp;b&lt;c&gt;d&quot;e'f\tg\r\nh\xC3\xA4\xFF\">"
              "a&amp;b&lt;c&gt;d\"e'f\tg\r\nh\xC3\xA4\xFF</e>");
}

// The text consists of nothing but an escaped character. It must still count as output, so that
// the start tag gets its line break.
TEST_F(XmlStreamWriterTest, EscapingOnlyTextStillCountsAsWritten) {
    indented.writeCharacters("&");
    indented.writeStartElement("a");
    EXPECT_EQ(out, "&amp;\r\n<a");
}

TEST_F(XmlStreamWriterTest, CDataCommentAndProcessingInstructionGuardTheirTerminators) {
    indented.writeStartElement("r");
    // The terminator is divided between two sections: the first ends after a]] and the second
    // begins with the bracket, so a reader gets a]]>b back. Comments and instruction data have the
    // bracket replaced by &gt; instead.
    indented.writeCData("a]]>b");
    indented.writeCData("]]>]]>");
    indented.writeComment("x-->y-->");
    indented.writeProcessingInstruction("t", "d?>e");
    indented.writeProcessingInstruction("raw ?>");
    indented.writeEndElement();
    EXPECT_EQ(out,
              "<r><![CDATA[a]]]]><![CDATA[>b]]>"
              "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"
              "<!--x--&gt;y--&gt;-->"
              "\r\n\t<?t d?&gt;e?>"
              "\r\n\t<?raw ?>?>"
              "</r>");
}

TEST_F(XmlStreamWriterTest, DtdAndRawGetNoLineBreak) {
    indented.writeDTD("r SYSTEM \"r.dtd\"");
    indented.writeStartElement("r");
    indented.writeRaw("<x/>");
    // The second argument limits the output to that many bytes, so <y remains of <y/>. Raw markup
    // does not count as a child, which is why the end tag stays on the same line.
    indented.writeRaw("<y/>", 2);
    indented.writeEndElement();
    EXPECT_EQ(out, "<!DOCTYPE r SYSTEM \"r.dtd\">\r\n<r><x/><y</r>");
}

TEST_F(XmlStreamWriterTest, AttributeWithoutOpenTagThrows) {
    struct Case {
        const char* name;
        // Brings a new writer into a state in which no tag is pending.
        std::function<void(XmlStreamWriter&)> before;
        std::string outputBefore;
    };
    const std::vector<Case> cases = {
        {"before any element", [](XmlStreamWriter&) {}, ""},
        {"after characters",
         [](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeCharacters("t");
         },
         "<a>t"},
        {"after an end tag",
         [](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeStartElement("b");
             w.writeEndElement();
         },
         "<a>\r\n\t<b></b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The writers of all cases share the fixture's string, which expectError compares, so it
        // has to be empty again for each case.
        out.clear();
        XmlStreamWriter w(out, "UTF-8", true);
        c.before(w);
        expectError([&] { w.writeAttribute("k", "v"); }, kAttributeError, c.outputBefore);
        // Prefixed attributes and namespace declarations are attributes as well, so they need a
        // pending tag and fail with the same message.
        expectError([&] { w.writeAttribute("p", "urn:p", "k", "v"); }, kAttributeError, c.outputBefore);
        expectError([&] { w.writeDefaultNamespace("urn:d"); }, kAttributeError, c.outputBefore);
        expectError([&] { w.writeNamespace("p", "urn:p"); }, kAttributeError, c.outputBefore);
    }
}

// An empty-element tag stays pending like a start tag. Attributes and declarations appear in the
// order of the calls, and writeEndDocument adds the closing slash and bracket.
TEST_F(XmlStreamWriterTest, AttributesAreAcceptedInEmptyElementTags) {
    indented.writeEmptyElement("a");
    indented.writeAttribute("k", "v");
    indented.writeNamespace("p", "urn:p");
    indented.writeDefaultNamespace("urn:d");
    indented.writeEndDocument();
    EXPECT_EQ(out, "<a k=\"v\" xmlns:p=\"urn:p\" xmlns=\"urn:d\"/>");
}

TEST_F(XmlStreamWriterTest, EndElementWithNoneOpenClosesPendingTagThenThrows) {
    expectError([&] { indented.writeEndElement(); }, kEndError, "");
    indented.writeEmptyElement("x");
    // The pending tag is completed before the check for an open element, so the output changes
    // although the call throws.
    expectError([&] { indented.writeEndElement(); }, kEndError, "<x/>");
}

TEST_F(XmlStreamWriterTest, UnknownNamespaceThrows) {
    indented.setPrefix("", "urn:empty");
    indented.writeStartElement("r");
    // The prefix is looked up before anything is written, so the tag of r is still pending
    // afterwards.
    expectError([&] { indented.writeStartElementNs("urn:missing", "e"); }, kNamespaceError, "<r");
    // The namespace is known here, but an empty prefix does not serve for an attribute.
    expectError([&] { indented.writeAttributeNs("urn:empty", "k", "v"); }, kNamespaceError, "<r");
    // The empty-element form closes the pending tag before it looks the prefix up.
    expectError([&] { indented.writeEmptyElementNs("urn:missing", "e"); }, kNamespaceError, "<r>");
    expectError([&] { indented.writeTextElementNs("urn:missing", "e", "t"); }, kNamespaceError, "<r>");
}

TEST_F(XmlStreamWriterTest, PrefixedElementsAndAttributes) {
    indented.setPrefix("p", "urn:p");
    indented.setPrefix("q", "urn:q");
    // A namespace has one prefix at a time, so root is written with p2, in its end tag too.
    indented.setPrefix("p2", "urn:p");  // replaces the earlier mapping
    indented.writeStartElementNs("urn:p", "root");
    indented.writeAttributeNs("urn:q", "k", "1");
    // With an explicit prefix the namespace is not looked up; it needs no mapping and does not
    // appear in the output. An empty prefix, as for g below, gives a plain name.
    indented.writeAttribute("z", "ignored", "k", "2");
    indented.writeEmptyElementNs("urn:q", "e");
    indented.writeEmptyElement("x", "ignored", "f");
    indented.writeEmptyElement("", "ignored", "g");
    indented.writeTextElementNs("urn:q", "t", "v");
    indented.writeOptionalTextElementNs("urn:q", "o", "");
    indented.writeEndElement();
    EXPECT_EQ(out, lines({"<p2:root q:k=\"1\" z:k=\"2\">", "\t<q:e/>", "\t<x:f/>", "\t<g/>", "\t<q:t>v</q:t>",
                          "</p2:root>"}));
}

// The declaration goes into the first tag, ahead of its attributes. Later tags rely on it and
// carry plain names.
TEST_F(XmlStreamWriterTest, DefaultNamespaceIsDeclaredOnFirstTagOnly) {
    indented.setDefaultNamespace("urn:d");
    indented.setPrefix("d", "urn:d");  // the default namespace never takes a prefix
    indented.writeStartElementNs("urn:d", "a");
    indented.writeAttribute("k", "v");
    indented.writeStartElementNs("urn:d", "b");
    indented.writeEmptyElementNs("urn:d", "c");
    indented.writeEndDocument();
    EXPECT_EQ(out, lines({"<a xmlns=\"urn:d\" k=\"v\">", "\t<b>", "\t\t<c/>", "\t</b>", "</a>"}));
}

TEST_F(XmlStreamWriterTest, DefaultNamespaceOnFirstEmptyElement) {
    indented.setDefaultNamespace("urn:d");
    // The first tag gets the declaration even though this call names no namespace. The second tag
    // is still pending at the comparison, hence the open <b.
    indented.writeEmptyElement("a");
    indented.writeAttribute("k", "v");
    indented.writeEmptyElement("b");
    EXPECT_EQ(out, "<a xmlns=\"urn:d\" k=\"v\"/>\r\n<b");
}

TEST_F(XmlStreamWriterTest, DefaultNamespaceMarkedDeclaredIsNotWritten) {
    indented.setDefaultNamespace("urn:d");
    // Meant for output whose surroundings declare the namespace already: names stay without prefix
    // and no declaration is written.
    indented.setDefaultNamespaceDeclared(true);
    indented.writeStartElementNs("urn:d", "a");
    indented.writeTextElementNs("urn:d", "b", "1");
    indented.writeEndElement();
    EXPECT_EQ(out, lines({"<a>", "\t<b>1</b>", "</a>"}));
}

TEST_F(XmlStreamWriterTest, DefaultNamespaceSetAfterFirstTagIsNeverDeclared) {
    indented.writeStartElement("a");
    // The tag of a is still pending here, but whether to declare was settled when the tag was
    // begun. The tag of b is not the first and gets no declaration either.
    indented.setDefaultNamespace("urn:d");
    indented.writeStartElement("b");
    indented.writeEndDocument();
    EXPECT_EQ(out, lines({"<a>", "\t<b></b>", "</a>"}));
}

// The destructor writes nothing, not even the bracket of the pending tag; a complete document
// needs writeEndDocument or matching end calls. The inner block makes the writer end before the
// comparison.
TEST_F(XmlStreamWriterTest, DestructionLeavesOpenElementsOpen) {
    {
        XmlStreamWriter w(out, "UTF-8", true);
        w.writeStartElement("a");
        w.writeStartElement("b");
    }
    EXPECT_EQ(out, "<a>\r\n\t<b");
}

}  // namespace
