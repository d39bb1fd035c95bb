#pragma once

// A forward-only XML writer into a string, with escaping and optional
// indentation.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>

namespace ravo::util::xml {

// Error of the XML stream writer.
class XmlStreamWriterException : public std::runtime_error {
public:
    explicit XmlStreamWriterException(const std::string& message);
    ~XmlStreamWriterException() override;
};

// Writes XML forward-only into a string owned by the caller. Bytes are copied
// as given; only the markup characters are escaped. With indentation, every
// start tag, empty-element tag, processing instruction and end tag after a
// child goes on its own line (CR LF) indented by one TAB per open element.
class XmlStreamWriter {
public:
    XmlStreamWriter(std::string& output, const std::string& encoding, bool indent);
    ~XmlStreamWriter();
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    void writeStartDocument();
    void writeStartDocument(const std::string& version);
    void writeStartDocument(const std::string& version, const std::string& encoding);
    void writeDTD(const std::string& text);
    void writeProcessingInstruction(const std::string& target, const std::string& data);
    void writeProcessingInstruction(const std::string& text);

    void writeStartElement(const std::string& name);
    void writeStartElementNs(const std::string& namespaceUri, const std::string& name);
    void writeEmptyElement(const std::string& name);
    void writeEmptyElementNs(const std::string& namespaceUri, const std::string& name);
    void writeEmptyElement(const std::string& prefix, const std::string& namespaceUri, const std::string& name);
    void writeEndElement();
    void writeEndDocument();

    void writeAttribute(const std::string& name, const std::string& value);
    void writeAttributeNs(const std::string& namespaceUri, const std::string& name, const std::string& value);
    void writeAttribute(const std::string& prefix, const std::string& namespaceUri, const std::string& name,
                        const std::string& value);
    void writeDefaultNamespace(const std::string& uri);
    void writeNamespace(const std::string& prefix, const std::string& uri);

    void writeCharacters(const std::string& text);
    void writeCData(const std::string& text);
    void writeComment(const std::string& text);
    void writeRaw(const std::string& text);
    void writeRaw(const char* characters, std::size_t count);

    void writeTextElement(const std::string& name, const std::string& text);
    void writeTextElementNs(const std::string& namespaceUri, const std::string& name, const std::string& text);
    // Write nothing at all for an empty text.
    void writeOptionalTextElement(const std::string& name, const std::string& text);
    void writeOptionalTextElementNs(const std::string& namespaceUri, const std::string& name, const std::string& text);

    void setDefaultNamespace(const std::string& uri);
    // True suppresses the automatic xmlns declaration on the first element.
    void setDefaultNamespaceDeclared(bool declared);
    void setPrefix(const std::string& prefix, const std::string& namespaceUri);

private:
    void write(const char* data, std::size_t size);
    void write(const std::string& text);
    void lineBreak();
    void indentation();
    void closePendingTag();
    const std::string& prefixOf(const std::string& namespaceUri) const;
    void declareDefaultNamespace();
    void startElement(const std::string& prefix, const std::string& name);
    void emptyElement(const std::string& prefix, const std::string& name);
    void attribute(const std::string& prefix, const std::string& name, const std::string& value);
    void writeEscaped(const std::string& text, bool forAttribute);

    std::string encoding_;
    std::string* output_;
    std::deque<std::string> openElements_;
    std::map<std::string, std::string> prefixes_;
    std::string defaultNamespace_;
    bool defaultNamespaceDeclared_;
    std::uint32_t tagState_;
    bool indent_;
    bool started_;
    bool afterTag_;
};

}  // namespace ravo::util::xml
