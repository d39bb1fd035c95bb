/*
 * Builds XML text by appending to a string that the caller owns. A start tag or empty-element tag
 * is left without its end so that attributes can still follow; the next call that writes anything
 * else finishes it through closePendingTag(). The names of open elements sit on a stack that
 * supplies both the end tags and the depth of indentation. The calls that take only a namespace
 * URI turn it into a registered prefix, so setPrefix() or setDefaultNamespace() has to come first.
 * A document ends with writeEndDocument(), which also completes a tag still pending.
 */
#include "util/XmlStreamWriter.h"

namespace ravo::util::xml {

namespace {

constexpr std::uint32_t kNoTag = 0;
constexpr std::uint32_t kEmptyTag = 1;
constexpr std::uint32_t kStartTag = 2;

const char* const kNoOpenTag = "Kann Attribut nicht schreiben, weil kein aktuelles Element vorhanden ist";
const char* const kNoOpenElement = "Fehler beim schreiben eines Elementendes: Es gibt kein offenes Element.";
const char* const kNamespaceNotFound = "Namensraum nicht gefunden";

// Copy of text with every occurrence of search replaced, left to right,
// resuming after the inserted text.
std::string replaceEvery(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find(search, pos);
        if (hit == std::string::npos) {
            result.append(text, pos, std::string::npos);
            return result;
        }
        result.append(text, pos, hit - pos);
        result += replacement;
        // An empty search would leave pos where it is and loop forever, so callers must pass a
        // non-empty one.
        pos = hit + search.size();
    }
}

}  // namespace

XmlStreamWriterException::XmlStreamWriterException(const std::string& message) : std::runtime_error(message) {}

XmlStreamWriterException::~XmlStreamWriterException() = default;

// Keeps a pointer to output, which must outlive the writer; text already in it stays in front. The
// encoding is only named in the XML declaration, and bytes are appended unconverted.
XmlStreamWriter::XmlStreamWriter(std::string& output, const std::string& encoding, bool indent)
    : encoding_(encoding),
      output_(&output),
      defaultNamespaceDeclared_(false),
      tagState_(kNoTag),
      indent_(indent),
      started_(false),
      afterTag_(false) {}

XmlStreamWriter::~XmlStreamWriter() = default;

void XmlStreamWriter::write(const char* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    output_->append(data, size);
    started_ = true;
}

void XmlStreamWriter::write(const std::string& text) { write(text.data(), text.size()); }

void XmlStreamWriter::lineBreak() {
    if (indent_ && started_) {
        write("\r\n", 2);
    }
}

// One tab per open element. startElement() calls this before it pushes its name and
// writeEndElement() after popping, so both tags of an element line up.
void XmlStreamWriter::indentation() {
    if (indent_ && started_ && !openElements_.empty()) {
        output_->append(openElements_.size(), '\t');
    }
}

void XmlStreamWriter::closePendingTag() {
    if (tagState_ == kStartTag) {
        write(">", 1);
    } else if (tagState_ == kEmptyTag) {
        write("/>", 2);
    }
    tagState_ = kNoTag;
}

// The default namespace wins over a registered prefix and gives an empty one. Any other URI that
// is unknown, or registered with an empty prefix, throws.
const std::string& XmlStreamWriter::prefixOf(const std::string& namespaceUri) const {
    static const std::string empty;
    if (namespaceUri == defaultNamespace_) {
        return empty;
    }
    const auto it = prefixes_.find(namespaceUri);
    if (it == prefixes_.end() || it->second.empty()) {
        throw XmlStreamWriterException(kNamespaceNotFound);
    }
    return it->second;
}

// Puts xmlns into the tag being written, once, so the element name must already be out and the tag
// not yet ended. The flag is set even when there is no default namespace; one set later is
// declared only after setDefaultNamespaceDeclared(false).
void XmlStreamWriter::declareDefaultNamespace() {
    if (!defaultNamespaceDeclared_ && !defaultNamespace_.empty()) {
        const std::uint32_t saved = tagState_;
        tagState_ = kStartTag;
        attribute(std::string(), "xmlns", defaultNamespace_);
        tagState_ = saved;
    }
    defaultNamespaceDeclared_ = true;
}

void XmlStreamWriter::startElement(const std::string& prefix, const std::string& name) {
    closePendingTag();
    lineBreak();
    indentation();
    write("<", 1);
    std::string qualified;
    if (!prefix.empty()) {
        qualified = prefix + ":" + name;
    } else {
        qualified = name;
    }
    write(qualified);
    tagState_ = kStartTag;
    openElements_.push_back(qualified);
    declareDefaultNamespace();
    // No child has ended yet, so an element holding only text keeps its end tag on the same line.
    afterTag_ = false;
}

// The callers close the pending tag first. The name is not pushed, since no end tag follows; "/>"
// comes with the next closePendingTag(), which leaves room for attributes.
void XmlStreamWriter::emptyElement(const std::string& prefix, const std::string& name) {
    lineBreak();
    indentation();
    write("<", 1);
    if (!prefix.empty()) {
        write(prefix);
        write(":", 1);
    }
    write(name);
    declareDefaultNamespace();
    tagState_ = kEmptyTag;
    afterTag_ = true;
}

void XmlStreamWriter::attribute(const std::string& prefix, const std::string& name, const std::string& value) {
    write(" ", 1);
    if (!prefix.empty()) {
        write(prefix);
        write(":", 1);
    }
    write(name);
    write("=\"", 2);
    writeEscaped(value, true);
    write("\"", 1);
}

// Copies stretches without special characters in one piece: for "a<b" it writes "a", then the
// entity, then the rest from index 2. Double quotes are replaced only in attributes, where they
// would end the value.
void XmlStreamWriter::writeEscaped(const std::string& text, bool forAttribute) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"':
                if (forAttribute) {
                    entity = "&quot;";
                }
                break;
            default: break;
        }
        if (entity != nullptr) {
            write(text.data() + runStart, i - runStart);
            write(entity, std::char_traits<char>::length(entity));
            runStart = i + 1;
        }
    }
    write(text.data() + runStart, text.size() - runStart);
}

void XmlStreamWriter::writeStartDocument() { writeStartDocument("1.0", encoding_); }

void XmlStreamWriter::writeStartDocument(const std::string& version) { writeStartDocument(version, encoding_); }

void XmlStreamWriter::writeStartDocument(const std::string& version, const std::string& encoding) {
    writeProcessingInstruction("xml", "version=\"" + version + "\" encoding=\"" + encoding + "\"");
}

void XmlStreamWriter::writeDTD(const std::string& text) {
    closePendingTag();
    write("<!DOCTYPE ", 10);
    write(text);
    write(">", 1);
}

void XmlStreamWriter::writeProcessingInstruction(const std::string& target, const std::string& data) {
    closePendingTag();
    lineBreak();
    indentation();
    write("<?", 2);
    write(target);
    write(" ", 1);
    // A "?>" inside the data would end the instruction early.
    write(replaceEvery(data, "?>", "?&gt;"));
    write("?>", 2);
}

void XmlStreamWriter::writeProcessingInstruction(const std::string& text) {
    closePendingTag();
    lineBreak();
    indentation();
    write("<?", 2);
    write(text);
    write("?>", 2);
}

void XmlStreamWriter::writeStartElement(const std::string& name) { startElement(std::string(), name); }

void XmlStreamWriter::writeStartElementNs(const std::string& namespaceUri, const std::string& name) {
    // Looked up before anything is written, so an unknown namespace throws with the output and the
    // pending tag unchanged.
    const std::string prefix = prefixOf(namespaceUri);
    startElement(prefix, name);
}

void XmlStreamWriter::writeEmptyElement(const std::string& name) {
    closePendingTag();
    emptyElement(std::string(), name);
}

void XmlStreamWriter::writeEmptyElementNs(const std::string& namespaceUri, const std::string& name) {
    closePendingTag();
    const std::string prefix = prefixOf(namespaceUri);
    emptyElement(prefix, name);
}

void XmlStreamWriter::writeEmptyElement(const std::string& prefix, const std::string& /*namespaceUri*/,
                                        const std::string& name) {
    closePendingTag();
    emptyElement(prefix, name);
}

// Closing the pending tag first means that an element without content comes out as "<a></a>", not
// "<a/>". The name is taken from the stack, so each end tag matches the innermost open start tag.
void XmlStreamWriter::writeEndElement() {
    closePendingTag();
    if (openElements_.empty()) {
        throw XmlStreamWriterException(kNoOpenElement);
    }
    const std::string qualified = openElements_.back();
    openElements_.pop_back();
    if (afterTag_) {
        lineBreak();
        indentation();
    }
    write("</", 2);
    write(qualified);
    write(">", 1);
    afterTag_ = true;
}

void XmlStreamWriter::writeEndDocument() {
    // Needed when an empty element came last: its "/>" is still due even with nothing on the
    // stack. The loop then ends the elements from the innermost outwards.
    closePendingTag();
    while (!openElements_.empty()) {
        writeEndElement();
    }
}

void XmlStreamWriter::writeAttribute(const std::string& name, const std::string& value) {
    if (tagState_ == kNoTag) {
        throw XmlStreamWriterException(kNoOpenTag);
    }
    attribute(std::string(), name, value);
}

void XmlStreamWriter::writeAttributeNs(const std::string& namespaceUri, const std::string& name,
                                       const std::string& value) {
    if (tagState_ == kNoTag) {
        throw XmlStreamWriterException(kNoOpenTag);
    }
    const std::string prefix = prefixOf(namespaceUri);
    attribute(prefix, name, value);
}

void XmlStreamWriter::writeAttribute(const std::string& prefix, const std::string& /*namespaceUri*/,
                                     const std::string& name, const std::string& value) {
    if (tagState_ == kNoTag) {
        throw XmlStreamWriterException(kNoOpenTag);
    }
    write(" ", 1);
    write(prefix);
    write(":", 1);
    write(name);
    write("=\"", 2);
    writeEscaped(value, true);
    write("\"", 1);
}

// Writes the declaration only. Lookups by URI do not learn of it; they need setDefaultNamespace(),
// or setPrefix() for a prefixed namespace.
void XmlStreamWriter::writeDefaultNamespace(const std::string& uri) { writeAttribute("xmlns", uri); }

void XmlStreamWriter::writeNamespace(const std::string& prefix, const std::string& uri) {
    writeAttribute("xmlns:" + prefix, uri);
}

void XmlStreamWriter::writeCharacters(const std::string& text) {
    closePendingTag();
    writeEscaped(text, false);
}

void XmlStreamWriter::writeCData(const std::string& text) {
    closePendingTag();
    write("<![CDATA[", 9);
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find("]]>", pos);
        if (hit == std::string::npos) {
            break;
        }
        // A CDATA section cannot contain "]]>", so it is split between two sections. For "a]]>b"
        // this writes "a]]", the next line ends the section and opens another, and reading resumes
        // at ">", which leaves ">b" for the second.
        write(text.data() + pos, hit + 2 - pos);
        write("]]><![CDATA[", 12);
        pos = hit + 2;
    }
    write(text.data() + pos, text.size() - pos);
    write("]]>", 3);
}

void XmlStreamWriter::writeComment(const std::string& text) {
    closePendingTag();
    write("<!--", 4);
    write(replaceEvery(text, "-->", "--&gt;"));
    write("-->", 3);
}

// Nothing is escaped here, so the caller answers for the text being well-formed in its place.
void XmlStreamWriter::writeRaw(const std::string& text) {
    closePendingTag();
    write(text);
}

void XmlStreamWriter::writeRaw(const char* characters, std::size_t count) {
    closePendingTag();
    if (characters != nullptr) {
        write(characters, count);
    }
}

// Empty text gives an empty element whose tag stays pending, so attributes can still follow; with
// text, the element is complete on return and takes none.
void XmlStreamWriter::writeTextElement(const std::string& name, const std::string& text) {
    if (text.empty()) {
        writeEmptyElement(name);
        return;
    }
    writeStartElement(name);
    writeCharacters(text);
    writeEndElement();
}

void XmlStreamWriter::writeTextElementNs(const std::string& namespaceUri, const std::string& name,
                                         const std::string& text) {
    if (text.empty()) {
        writeEmptyElementNs(namespaceUri, name);
        return;
    }
    writeStartElementNs(namespaceUri, name);
    writeCharacters(text);
    writeEndElement();
}

// Empty text writes nothing at all and leaves a pending tag open for attributes.
void XmlStreamWriter::writeOptionalTextElement(const std::string& name, const std::string& text) {
    if (!text.empty()) {
        writeTextElement(name, text);
    }
}

void XmlStreamWriter::writeOptionalTextElementNs(const std::string& namespaceUri, const std::string& name,
                                                 const std::string& text) {
    if (!text.empty()) {
        writeTextElementNs(namespaceUri, name, text);
    }
}

void XmlStreamWriter::setDefaultNamespace(const std::string& uri) { defaultNamespace_ = uri; }

void XmlStreamWriter::setDefaultNamespaceDeclared(bool declared) { defaultNamespaceDeclared_ = declared; }

// Keyed by URI, so a second prefix for the same URI replaces the first. This writes nothing; the
// declaration in the document takes a writeNamespace() call.
void XmlStreamWriter::setPrefix(const std::string& prefix, const std::string& namespaceUri) {
    prefixes_[namespaceUri] = prefix;
}

}  // namespace ravo::util::xml
