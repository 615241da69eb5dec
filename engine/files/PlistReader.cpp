/*
 * Parses XML property lists into `Dictionary`, `Array` and `String` objects. `PlistReader::parse`
 * feeds the whole buffer to a libxml2 SAX parser, whose callbacks find a `Builder` through the
 * context and pass it element starts, text and element ends. The builder keeps a stack of open
 * elements and hands each finished value to its parent, or makes it the root. The first violation
 * sets a failure flag that turns later events into no-ops, so the caller gets either a complete
 * tree or null.
 */
#include "engine/files/PlistReader.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/files/Files.h"

namespace engine {

namespace {

// `Text` stands for string, integer, real and date alike: all become a `String` with the text as
// written, and no number is parsed or checked here.
enum class Element { Plist, Dict, Array, Key, Text, True, False, Data };

// Builds the object tree from SAX events; any surprise marks the document as failed.
class Builder {
public:
    void start(const char* name) {
        if (failed_) return;
        // Counts every open element, `plist` included, so the 257th nested level fails the
        // document.
        if (++depth_ > kMaxDepth) return fail();
        if (std::strcmp(name, "plist") == 0) {
            // `plist` may appear once and only as the outermost element. It is also optional: a
            // bare `dict` at the top is accepted.
            if (!frames_.empty() || sawPlist_) return fail();
            sawPlist_ = true;
            frames_.emplace_back(Element::Plist);
            return;
        }
        if (!rootOpenAllowed()) return fail();
        if (!frames_.empty()) {
            const Element parent = frames_.back().element;
            // Only `plist`, `dict` and `array` may hold elements, so a tag inside a string or key
            // fails.
            if (parent != Element::Plist && parent != Element::Dict && parent != Element::Array) return fail();
        }
        Element element;
        if (std::strcmp(name, "dict") == 0) element = Element::Dict;
        else if (std::strcmp(name, "array") == 0) element = Element::Array;
        else if (std::strcmp(name, "key") == 0) element = Element::Key;
        else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
                 std::strcmp(name, "real") == 0 || std::strcmp(name, "date") == 0) element = Element::Text;
        else if (std::strcmp(name, "true") == 0) element = Element::True;
        else if (std::strcmp(name, "false") == 0) element = Element::False;
        else if (std::strcmp(name, "data") == 0) element = Element::Data;
        else return fail();
        if (element == Element::Key) {
            // A key must sit directly in a dict, and two keys in a row fail because the first
            // still waits for its value.
            if (frames_.empty() || frames_.back().element != Element::Dict || frames_.back().hasKey) return fail();
        } else if (!frames_.empty() && frames_.back().element == Element::Dict && !frames_.back().hasKey) {
            return fail();  // a dict value without its key
        }
        Frame frame(element);
        // The container is made at the opening tag, since children are added to it before the
        // closing tag arrives. The frame owns it until then.
        if (element == Element::Dict) frame.container = RefPtr<Object>::adopt(new Dictionary);
        if (element == Element::Array) frame.container = RefPtr<Object>::adopt(new Array);
        frames_.push_back(std::move(frame));
    }

    void end() {
        if (failed_) return;
        --depth_;
        if (frames_.empty()) return fail();
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        switch (frame.element) {
            case Element::Plist:
                return;
            case Element::Key:
                // `start` lets a key open only inside a dict, so the frame now on top exists and
                // is that dict.
                frames_.back().key = std::move(frame.text);
                frames_.back().hasKey = true;
                return;
            case Element::Dict:
            case Element::Array:
                return deliver(frame.container);
            case Element::Text:
                return deliver(RefPtr<Object>::adopt(new String(std::move(frame.text))));
            case Element::True:
                return deliver(RefPtr<Object>::adopt(new String("1")));
            case Element::False:
                return deliver(RefPtr<Object>::adopt(new String("0")));
            case Element::Data: {
                // The content remains base64 text; only its white space goes, so "QUJD" split over
                // two lines comes back as "QUJD". Decoding is left to the caller.
                std::string base64;
                for (char c : frame.text) {
                    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') base64 += c;
                }
                return deliver(RefPtr<Object>::adopt(new String(std::move(base64))));
            }
        }
    }

    void characters(const char* text, int length) {
        if (failed_ || frames_.empty() || length <= 0) return;
        Frame& frame = frames_.back();
        switch (frame.element) {
            case Element::Key:
            case Element::Text:
            case Element::Data:
                // The parser may deliver one run of text in several pieces, for instance around an
                // entity such as &amp;, so the text is appended and used only at the closing tag.
                frame.text.append(text, static_cast<std::size_t>(length));
                return;
            default:
                // Between elements only white space, such as indentation, is allowed; stray text
                // fails the document.
                for (int i = 0; i < length; ++i) {
                    const char c = text[i];
                    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return fail();
                }
        }
    }

    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    // Null as well when an element is still open or no value was ever delivered, as with an empty
    // `plist`.
    RefPtr<Object> result() const { return failed_ || !frames_.empty() ? RefPtr<Object>() : root_; }

private:
    static constexpr int kMaxDepth = 256;

    // One open element: `text` collects the content of leaves, `container` is set for dicts and
    // arrays, and `key` holds a dict's key until its value arrives. `hasKey` is separate so that
    // an empty key still counts as one.
    struct Frame {
        explicit Frame(Element kind) : element(kind) {}
        Element element;
        std::string text;
        RefPtr<Object> container;
        std::string key;
        bool hasKey = false;
    };

    // Only one root value: a second top-level value is malformed.
    bool rootOpenAllowed() const { return !(root_ && (frames_.empty() || frames_.back().element == Element::Plist)); }

    // For a dict with key "hp" and integer 5, the closing key stores "hp" in the dict's frame, the
    // closing integer arrives here as the `String` "5" and is set under "hp", and the closing dict
    // arrives last and becomes the root.
    void deliver(const RefPtr<Object>& value) {
        if (frames_.empty() || frames_.back().element == Element::Plist) {
            if (root_) return fail();
            root_ = value;
            return;
        }
        Frame& parent = frames_.back();
        if (parent.element == Element::Array) {
            // The cast relies on `start` having created an `Array` for this kind of frame, and a
            // `Dictionary` for the other.
            static_cast<Array*>(parent.container.get())->add(value.get());
        } else if (parent.element == Element::Dict && parent.hasKey) {
            static_cast<Dictionary*>(parent.container.get())->set(parent.key, value.get());
            parent.hasKey = false;
            parent.key.clear();
        } else {
            fail();
        }
    }

    std::vector<Frame> frames_;
    RefPtr<Object> root_;
    int depth_ = 0;
    bool sawPlist_ = false;
    bool failed_ = false;
};

// The context is the parser itself because `parse` passes no user data of its own; `_private` must
// be set before the first chunk.
Builder* builderOf(void* context) {
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    return static_cast<Builder*>(parser->_private);
}

void onStart(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
             int, const xmlChar**) {
    // Only the local name is passed on, so prefixes, namespaces and attributes are ignored.
    builderOf(context)->start(reinterpret_cast<const char*>(localName));
}

void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { builderOf(context)->end(); }

void onCharacters(void* context, const xmlChar* text, int length) {
    builderOf(context)->characters(reinterpret_cast<const char*>(text), length);
}

// Entity declarations are refused outright: no expansion, so no entity bombs.
void onEntityDecl(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    builderOf(context)->fail();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Called for references left unexpanded. Predefined ones such as &lt; and character codes arrive
// as ordinary text instead.
void onReference(void* context, const xmlChar*) { builderOf(context)->fail(); }

// Swallows messages; failure is read from the parser's status instead.
void onStructuredError(void*, xmlErrorPtr) {}

}  // namespace

RefPtr<Object> PlistReader::parse(const char* bytes, std::size_t length) {
    // `xmlParseChunk` takes the length as an int, so larger input is refused before the cast
    // below.
    if (!bytes || length == 0 || length > static_cast<std::size_t>(INT_MAX)) return {};
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { xmlInitParser(); });

    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // libxml2 uses the namespace-aware element callbacks only when this marker is set.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStart;
    sax.endElementNs = onEnd;
    sax.characters = onCharacters;
    // CDATA is treated like ordinary text, white-space rule included.
    sax.cdataBlock = onCharacters;
    sax.entityDecl = onEntityDecl;
    sax.reference = onReference;
    sax.serror = onStructuredError;

    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!parser) return {};
    Builder builder;
    parser->_private = &builder;
    // Never NOENT, DTDLOAD, XINCLUDE or HUGE: untrusted files must not reach out or blow up.
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // The final 1 tells the parser that this chunk is the whole input, so a document cut short is
    // reported as an error.
    const int status = xmlParseChunk(parser, bytes, static_cast<int>(length), 1);
    const bool wellFormed = status == 0 && parser->wellFormed;
    // A DOCTYPE with declarations makes libxml2 build a document of its own to hold them; the
    // context does not free it.
    if (parser->myDoc) xmlFreeDoc(parser->myDoc);
    parser->myDoc = nullptr;
    xmlFreeParserCtxt(parser);
    // Checks the XML syntax only; a well-formed document that breaks the plist rules gives null
    // through `result`.
    if (!wellFormed) return {};
    return builder.result();
}

RefPtr<Dictionary> PlistReader::parseDictionary(const char* bytes, std::size_t length) {
    RefPtr<Object> root = parse(bytes, length);
    // A root that is not a dictionary, such as an array, gives null.
    return RefPtr<Dictionary>(dynamic_cast<Dictionary*>(root.get()));
}

RefPtr<Dictionary> PlistReader::parseDictionaryFile(const std::string& path) {
    const std::vector<unsigned char> data = Files::shared().getFileData(path);
    // A missing, unreadable or empty file gives null without starting the parser.
    if (data.empty()) return {};
    return parseDictionary(reinterpret_cast<const char*>(data.data()), data.size());
}

Dictionary* PlistReader::readData(const char* bytes, std::size_t length) {
    RefPtr<Dictionary> dictionary = parseDictionary(bytes, length);
    if (!dictionary) return nullptr;
    // The local reference ends at return. This extra one is handed to the autorelease pool, so the
    // raw pointer outlives the function, but a caller who keeps it must retain it.
    dictionary->retain();
    dictionary->autorelease();
    return dictionary.get();
}

Dictionary* PlistReader::readFile(const std::string& path) {
    RefPtr<Dictionary> dictionary = parseDictionaryFile(path);
    if (!dictionary) return nullptr;
    // The same hand-over as in `readData`, so the result is borrowed, not owned.
    dictionary->retain();
    dictionary->autorelease();
    return dictionary.get();
}

}  // namespace engine
