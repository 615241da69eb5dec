/*
 * Holds the game's texts in a table keyed by dotted ids and answers lookups from it, falling back
 * to the English default passed by the caller. XML packs read from zip archives fill the table;
 * loading overwrites or adds keys and removes none, so a later pack lies over an earlier one.
 * Start-up loads the packaged pack, then a writable copy, then asks the service for its version.
 * An accepted version starts a download, which is parsed from a temporary file before it replaces
 * the stored copies. Replies of both kinds, told apart by their tag, arrive in
 * onHttpRequestCompleted.
 */
#include "foundation/LanguageManager.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "engine/base/Log.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/ServerConfig.h"
#include "foundation/StringUtil.h"

const bool LanguageManager::ENABLED = true;
const bool LanguageManager::FORCE_BUNDLE_ONLY = false;
// When set, onLanguageUpdated rebuilds the log of all texts and writes it to disk.
bool LanguageManager::LOGCSV = false;

namespace {

LanguageManager* g_instance = nullptr;
// Listeners live outside the instance, so they can be set before the first sharedManager call and
// then also hear the start-up load.
LanguageManager::CountryListener g_countryListener = nullptr;
LanguageManager::UnableToBuyListener g_unableToBuyListener = nullptr;

const char* const kLanguages[] = {"en", "fr", "it", "de", "es", "zhs", "ko", "ja", "zht", "pt-br", "pt"};

// Codes match whole and in lower case, so callers fold the case first.
bool isSupported(const std::string& code) {
    for (const char* language : kLanguages) {
        if (code == language) return true;
    }
    return false;
}

// Packs never reach the network, load a DTD, substitute entities or lift libxml2's size limits.
const int kPackParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string xmlText(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string toLineFeeds(const std::string& text) {
    // The pairs go first; replacing single carriage returns first would turn one Windows line end
    // into two line breaks.
    return StringUtil::replaceAll(StringUtil::replaceAll(text, "\r\n", "\n"), "\r", "\n");
}

// Inside a quoted CSV cell a quote is written twice, so say "hi" becomes say ""hi"".
std::string doubledQuotes(const std::string& text) {
    std::string result;
    for (char c : text) {
        result += c;
        if (c == '"') result += '"';
    }
    return result;
}

// An element's part of a key: its first attribute, or empty when it has none; "data" elements
// (the pack's root) and other nodes have none either.
std::string idOf(xmlNodePtr node) {
    // Four characters are compared, so an element whose name merely begins with data also has no
    // id.
    if (node->type != XML_ELEMENT_NODE || std::strncmp(reinterpret_cast<const char*>(node->name), "data", 4) == 0) return "";
    xmlAttrPtr first = node->properties;
    // The attribute's name is not looked at, only its position. One with an empty value has no
    // child node and counts as no id.
    if (!first || !first->children || !first->children->content) return "";
    return xmlText(first->children->content);
}

}  // namespace

LanguageManager* LanguageManager::sharedManager() {
    if (!g_instance) {
        // The pointer is set before startUp runs, because the load calls the listeners: one that
        // asks for the manager then gets this instance instead of starting a second load.
        g_instance = new LanguageManager();
        g_instance->startUp();
    }
    return g_instance;
}

void LanguageManager::destroyForTesting() {
    if (!g_instance) return;
    g_instance->release();
    g_instance = nullptr;
}

void LanguageManager::setCountryListener(CountryListener listener) { g_countryListener = listener; }
void LanguageManager::setUnableToBuyListener(UnableToBuyListener listener) { g_unableToBuyListener = listener; }

LanguageManager::LanguageManager() = default;

void LanguageManager::startUp() {
    // The packaged pack goes first as a base for the others to overwrite. The migrated copy is
    // used only when no downloaded pack can be read.
    defaultBundledLanguage();
    if (!useDownloadedLanguage()) useBundledLanguage();
    getRemoteLanguageVer();
}

// ---- Lookup ----

std::string LanguageManager::getText(const std::string& key, const std::string& englishDefault) {
    // Keys under this prefix bypass the table, the missing-text log and the line break
    // replacement.
    if (key.compare(0, 14, "menus.maxTest.") == 0) return englishDefault;
    // texts_ cannot answer this, since it also holds defaults stored by earlier lookups; packKeys_
    // holds only keys read from packs.
    bool fromPack = packKeys_.count(key) != 0;
    if (!fromPack && isValidTranslatableText(englishDefault)) recordMissing(key, englishDefault);
    if (DebugManager::DEBUG_LANGUAGE) return fromPack ? "_SRV_" : "_NOT_SRV_";
    if (key.size() <= 1) return getDefaultText();
    // The first non-empty default is kept. If a key no pack has is asked for with "Play" and later
    // with "Start", both calls answer "Play".
    if (!defaults_.count(key) && !englishDefault.empty()) defaults_[key] = englishDefault;
    auto known = defaults_.find(key);
    std::string fallback = known != defaults_.end() ? known->second : englishDefault;
    std::string chosen;
    auto text = texts_.find(key);
    if (text != texts_.end()) {
        chosen = text->second;
    } else {
        chosen = fallback.empty() ? getDefaultText() : fallback;
        // Storing the fallback makes it visible to getTextsWithPrefix as well; a pack applied
        // later overwrites it.
        addTextForKey(chosen, key);
    }
    // The marker is replaced on the way out and the table keeps it, so "Level up [nl] Tap" comes
    // back as two lines while getTextsWithPrefix still returns the marker.
    return StringUtil::replaceAll(chosen, " [nl] ", "\n");
}

void LanguageManager::recordMissing(const std::string& key, const std::string& englishDefault) {
    // The log is its own index: a key already found anywhere in it is not added again. The empty
    // key is left out of the CSV.
    if (!key.empty() && missingCsv_.find(key) == std::string::npos) {
        missingCsv_ += key + ",\"" + englishDefault + "\"\n";
    }
    if (missingXml_.find(key) == std::string::npos) {
        missingXml_ += "\t<node id=\"" + key + "\">" + englishDefault + "</node>\r\n";
    }
}

std::map<std::string, std::string> LanguageManager::getTextsWithPrefix(const std::string& prefix) const {
    std::map<std::string, std::string> result;
    // The map is sorted, so keys sharing a prefix are neighbours: the walk starts at the first one
    // and stops at the first key that differs. An empty prefix returns the whole table.
    for (auto it = texts_.lower_bound(prefix); it != texts_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        result[it->first] = DebugManager::DEBUG_LANGUAGE ? "\xE2\x96\xAC\xE2\x96\xAC\xCE\xB9\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"
                                                           "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\xEF\xBA\xA4"
                                                         : it->second;
    }
    return result;
}

bool LanguageManager::getExistsOnServer(const std::string& key) const { return packKeys_.count(key) != 0; }

void LanguageManager::addTextForKey(const std::string& text, const std::string& key) { texts_[key] = text; }

// Filters out defaults that are placeholders or mostly symbols. "OK" passes with two letters and
// nothing else, "Go!" fails with two letters and one other character, and "Buy 5" passes because
// three letters are enough.
bool LanguageManager::isValidTranslatableText(const std::string& text) {
    if (text.size() <= 1) return false;
    if (text[0] == 'x' || text[0] == 'X') return false;
    if (text.compare(0, 36, "DO THIS AND THAT AND SOME MORE STUFF") == 0) return false;
    int letters = 0;
    int others = 0;
    // The bytes are read as unsigned because isalpha is undefined for negative values, which UTF-8
    // text would give where char is signed.
    for (unsigned char c : text) {
        if (std::isalpha(c)) {
            ++letters;
        } else if (c != '%') {
            ++others;  // digits and every other byte but "%"
        }
    }
    return !(letters < 3 && others > 0);
}

// ---- Language and country ----

std::string LanguageManager::getPreferredLanguage() {
    std::string language = StringUtil::toLowerCase(ApplicationUtil::getCurrentLanguageCode());
    std::string country = StringUtil::toLowerCase(getCountryCode());
    // Done before the lookups, so every Portuguese device gets the pt-br pack. By the same steps
    // "FR" with "CA" tries fr-ca, finds it unsupported and gives fr, while an unlisted language
    // gives en.
    if (language == "pt") language = "pt-br";
    std::string combined = language + "-" + country;
    if (isSupported(combined)) return combined;
    if (language.empty() || !isSupported(language)) return "en";
    return language;
}

// For French and "zip" this gives lang_fr.zip. The language is worked out anew at each call, so
// file names follow a change of the device language.
std::string LanguageManager::getLanguageFileName(const std::string& extension) {
    return getLanguageFilePrefix() + getPreferredLanguage() + "." + extension;
}

std::string LanguageManager::getLanguageCode() { return ApplicationUtil::getCurrentLanguageCode(); }

bool LanguageManager::getIsNative() { return getLanguageCode() == "en"; }

std::string LanguageManager::getCountryCode() {
    std::string country = ApplicationUtil::getCurrentCountryCode();
    // This also runs for each pack file name, since the preferred language depends on the country.
    // The listener must bear repeated calls and must not ask for the country through this method,
    // or it would recurse.
    if (g_countryListener) g_countryListener(country);
    return country;
}

void LanguageManager::resetCountryCode() { ApplicationUtil::resetCurrentCountryCode(); }

bool LanguageManager::isGDPRLocale(const std::string& country) {
    std::string code = StringUtil::toUpperCase(country.empty() ? getCountryCode() : country);
    // An unknown country is treated as covered, as is one the list does not name, so doubt falls
    // on the side of the consent rules.
    if (code.empty() || code == "--") return true;
    FileData list = FileUtil::getFileData(FileUtil::fullPathFromRelativePath("GDPRWhitelist.csv").c_str(), "rb");
    for (std::string line : StringUtil::splitToStrings(list.toString(), "\n")) {
        std::size_t carriageReturn = line.find('\r');
        // A file with Windows line ends would otherwise leave the carriage return in the last
        // cell, and a line holding just a code would never match.
        if (carriageReturn != std::string::npos) line.erase(carriageReturn, 1);
        std::vector<std::string> cells = StringUtil::splitToStrings(line, ",");
        if (!cells.empty() && cells[0] == code) return false;
    }
    return true;
}

// ---- Packs ----

int LanguageManager::parse(const unsigned char* bytes, std::size_t length) {
    // libxml2 takes the length as an int, so a larger buffer is refused before the cast.
    if (!bytes || length == 0 || length > static_cast<std::size_t>(INT_MAX)) return 0;
    LIBXML_TEST_VERSION
    xmlDocPtr document = xmlReadMemory(reinterpret_cast<const char*>(bytes), static_cast<int>(length), "noname.xml",
                                       nullptr, kPackParseOptions);
    if (!document) return 0;
    xmlNodePtr root = xmlDocGetRootElement(document);
    std::string stamp;
    for (xmlAttrPtr attribute = root ? root->properties : nullptr; attribute; attribute = attribute->next) {
        std::string name = xmlText(attribute->name);
        std::string content = attribute->children ? xmlText(attribute->children->content) : "";
        engine::log(engine::LogPriority::Verbose, "* name:%s ", name.c_str());
        engine::log(engine::LogPriority::Verbose, "* content:%s ", content.c_str());
        if (name == "updated") stamp = content;
        // Recorded even when the stamp test below leaves the pack's texts unapplied.
        if (name == "language") lastParsedLanguage_ = StringUtil::toLowerCase(content);
    }
    // appliedStamp_ is empty until a downloaded pack has loaded, so the start-up packs are applied
    // whatever their stamps. After that only a greater stamp passes: with 1000 applied, 900 and
    // 1000 are ignored and 1001 is taken. The comparison is numeric, and a pack without a stamp
    // counts as 0.
    if (appliedStamp_.empty() || std::atof(appliedStamp_.c_str()) < std::atof(stamp.c_str())) {
        lastAppliedStamp_ = stamp;
        applyTexts(root);
    }
    // No xmlCleanupParser here: the engine's image loader may be parsing property lists meanwhile.
    xmlFreeDoc(document);
    // Answers that the pack was readable, not that its texts were applied. applyTexts copied what
    // it needed, so the tree can be freed before this.
    return 1;
}

// Nested elements with the ids menus, shop and title around the text "Shop" store it under
// menus.shop.title. The walk follows document order, so when a key occurs twice the later text
// wins.
void LanguageManager::applyTexts(void* rootNode) {
    // A text's key joins the ids of its enclosing elements, outermost first, up to the nearest one
    // without an id. Each element's key is made once, from its parent's, as the walk descends;
    // keys past the bounds are marked, not built, so the walk stays linear in the pack's size.
    struct Pending {
        xmlNodePtr node;
        std::string parentKey;  // the key of a text directly inside the node's parent
        std::size_t depth;      // ids in parentKey; past MAX_KEY_DEPTH when it is out of bounds
    };
    // One value stands for all keys past the bounds. Descendants inherit it until an element
    // without an id starts a new key.
    const std::size_t outOfBounds = MAX_KEY_DEPTH + 1;
    std::size_t skipped = 0;
    // Depth first, each node before its children; libxml2 caps the nesting depth it accepts.
    std::vector<Pending> pending;
    if (rootNode) pending.push_back({static_cast<xmlNodePtr>(rootNode), "", 0});
    while (!pending.empty()) {
        // Taken out of the stack before anything is pushed, since a push may move the vector's
        // storage.
        Pending item = std::move(pending.back());
        pending.pop_back();
        xmlNodePtr node = item.node;
        // The sibling is pushed before the children so that they are popped first, and ahead of
        // each continue below so that skipping a node does not lose the nodes after it.
        if (node->next) pending.push_back({node->next, item.parentKey, item.depth});
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (item.depth == outOfBounds) {
                ++skipped;
                continue;
            }
            // Keys of fewer than four characters are no key.
            const std::string key = item.parentKey.size() < 4 ? std::string() : item.parentKey;
            std::string content = xmlText(node->content);
            // Whitespace between elements without a usable key is only indentation. Under a real
            // key it is kept as a text.
            if (xmlIsBlankNode(node) && (content.empty() || key.empty())) continue;
            texts_[key] = toLineFeeds(content);
            // Lookups test only whether the key is present, not the number.
            packKeys_[key] = 2;
            continue;
        }
        if (!node->children) continue;
        const std::string id = idOf(node);
        if (id.empty()) {
            // The ids gathered above are dropped: below this element keys start again from
            // nothing, at depth 0.
            pending.push_back({node->children, "", 0});
        } else if (item.depth == outOfBounds || item.depth + 1 > MAX_KEY_DEPTH ||
                   item.parentKey.size() + 1 + id.size() > MAX_KEY_LENGTH) {
            // The length counts the joining dot: a 200-byte parent key takes an id of 55 bytes,
            // making 256, but not one of 56. The children are still visited, to count their texts
            // and to reach elements that start a new key.
            pending.push_back({node->children, "", outOfBounds});
        } else {
            pending.push_back({node->children, item.parentKey.empty() ? id : item.parentKey + "." + id, item.depth + 1});
        }
    }
    if (skipped > 0) {
        engine::log(engine::LogPriority::Warn, "language: skipped %zu texts nested past %zu ids or %zu bytes of key", skipped,
                    MAX_KEY_DEPTH, MAX_KEY_LENGTH);
    }
}

std::string LanguageManager::getLastUpdated() const {
    // A stamp of one character counts as none.
    return lastAppliedStamp_.size() < 2 ? "0" : lastAppliedStamp_;
}

void LanguageManager::onLanguageUpdated() {
    if (LOGCSV) {
        allCsv_ = "ID,TEXT\n";
        missingCsv_ = "ID,TEXT\n";
        for (const auto& entry : texts_) {
            std::string text = toLineFeeds(entry.second);
            allCsv_ += entry.first + ",\"" + doubledQuotes(text) + "\"\n";
            allXml_ += "\t<node id=\"" + entry.first + "\">" + text + "</node>\n";
        }
        flushAllLOG();
    }
    // Looked up again after each load, so the store layer receives the message in the language now
    // in the table.
    std::string title = getText("menus.misc.unableToBuyTitle", "Unable to buy");
    std::string description = getText("menus.misc.unableToBuyDescription",
                                      "Please make sure that payments are enabled and that you are connected to the Internet.");
    if (g_unableToBuyListener) g_unableToBuyListener(title, description);
}

std::string LanguageManager::writablePack(bool migrated) {
    // For French the downloaded copy is lang_fr.zip and the migrated one __lang_fr.zip, so each
    // language keeps its own pair.
    return FileUtil::getWritablePath(true) + (migrated ? "__" : "") + getLanguageFileName("zip");
}

bool LanguageManager::parseArchive(const std::string& archivePath) {
    bool oversized = false;
    FileData pack =
        FileUtil::getBoundedFileDataFromZip(archivePath.c_str(), getLanguageFileName("xml").c_str(), MAX_PACK_SIZE, &oversized);
    const std::string writable = FileUtil::getWritablePath(true);
    // Only a file in the writable folder is deleted; the same finding for a packaged asset just
    // makes the load fail.
    if (oversized && archivePath.compare(0, writable.size(), writable) == 0) {
        // Read at every start otherwise; the packaged pack stands in for it.
        engine::log(engine::LogPriority::Warn, "language: deleting the oversized pack %s", archivePath.c_str());
        FileUtil::removeFile(archivePath);
    }
    return !pack.empty() && parse(pack.data(), pack.size()) == 1;
}

void LanguageManager::defaultBundledLanguage() {
    // The result is ignored: without a readable packaged pack, lookups still answer with the
    // callers' defaults.
    parseArchive(FileUtil::fullPathFromRelativePath(getLanguageFileName("zip")));
    onLanguageUpdated();
}

bool LanguageManager::useDownloadedLanguage() {
    if (!parseArchive(writablePack(false))) return false;
    // Must follow the parse, which sets lastAppliedStamp_. From here on parse applies only packs
    // with a greater stamp than this one.
    appliedStamp_ = lastAppliedStamp_;
    onLanguageUpdated();
    return true;
}

void LanguageManager::useBundledLanguage() {
    // Copying comes first, since the next step reads the copy and not the packaged file.
    migrateBundledFile(getLanguageFileName("zip"));
    parseArchive(writablePack(true));
    onLanguageUpdated();
}

void LanguageManager::migrateBundledFile(const std::string& name) {
    FileData source = FileUtil::getFileData(FileUtil::fullPathFromRelativePath(name).c_str(), "rb");
    std::string target = FileUtil::getWritablePath(true) + "__" + name;
    FileData copy = FileUtil::getFileData(target.c_str(), "rb");
    // Sizes are compared first so that memcmp stays inside both buffers. A download saved under
    // this name also counts as different, so the packaged bytes replace it.
    bool same = !source.empty() && source.size() == copy.size() &&
                std::memcmp(source.data(), copy.data(), source.size()) == 0;
    if (!same) FileUtil::writeFileDataToDiskAtomically(target, source.data(), static_cast<long>(source.size()));
}

// ---- Language service ----

void LanguageManager::sendGet(const std::string& url, const std::string& tag) {
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpGet);
    request->setUrl(url);
    // The tag comes back with the reply and is all onHttpRequestCompleted has to choose its
    // branch.
    request->setTag(tag);
    request->setResponseCallback(this, httpresponse_selector(LanguageManager::onHttpRequestCompleted));
    HttpClient::sharedManager()->send(request);
}

void LanguageManager::getRemoteLanguageVer() {
    sendGet(ServerConfig::LANG_VER_URL + StringUtil::toLowerCase(getPreferredLanguage()) + ".ver", "get_lang_ver");
}

void LanguageManager::updateLanguageIfNecessary() {
    long size = 0;
    // A stored download of whatever age is enough to skip the request; updateLanguage asks
    // regardless.
    if (!FileUtil::hasFileData(writablePack(false).c_str(), "rb", &size)) getRemoteLanguageVer();
}

void LanguageManager::downloadLanguageFile() {
    // Stays false until the archive's reply arrives, whether that succeeds or fails.
    downloadFinished_ = false;
    sendGet(ServerConfig::LANG_URL + getVersionedLanguageFileName(), "get_lang.zip");
}

std::string LanguageManager::getVersionedLanguageFileName() {
    // With no accepted version there is no name to build. With version 42 the French pack is
    // lang_fr.zip.42.
    if (remoteVersion_ == "-1") return "";
    return getLanguageFileName("zip") + "." + remoteVersion_;
}

void LanguageManager::sendMissingTextFieldToServer(const std::string& englishDefault, const std::string& key, bool send) {
    if (!SOLVANE_DEVELOPMENT || !DebugManager::DEBUG_LANGUAGE_MANAGER || !send) return;
    // Both values are escaped so that an ampersand or equals sign in a text cannot split the form
    // fields.
    std::string body = "label=" + StringUtil::escape(key) + "&default=" + StringUtil::escape(englishDefault);
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::kHttpPost);
    request->setUrl(ServerConfig::SERVER_URL + "translations/add-label/");
    // No branch handles this tag, so the reply leads only to onLanguageUpdated.
    request->setTag("add_label");
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(this, httpresponse_selector(LanguageManager::onHttpRequestCompleted));
    HttpClient::sharedManager()->send(request);
}

std::string LanguageManager::acceptedVersion(const std::string& body) {
    std::size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "-1";
    std::string version = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
    if (version.size() > 32) return "-1";
    for (unsigned char c : version) {
        // The version becomes the end of the download URL, so a slash, a space or markup from an
        // error page refuses the whole reply. A version 1.4.2 with a line break after it is
        // trimmed and accepted, and a literal -1 passes through with its usual meaning.
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return "-1";
    }
    return version;
}

void LanguageManager::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    if (!response || !response->getHttpRequest()) return;
    const std::string tag = response->getHttpRequest()->getTag();
    // Set before success is tested, so code waiting for the download also stops waiting after a
    // failure.
    if (tag == "get_lang.zip") downloadFinished_ = true;
    if (response->isSucceed() && tag == "get_lang_ver" && response->getResponseCode() == 200) {
        std::string body = response->getResponseDataString();
        bool refused = body.size() > 12 && body.find("Access Denied") != std::string::npos;
        DebugManager::check(!refused, "language service refused the version request");
        remoteVersion_ = refused ? "-1" : acceptedVersion(body);
        if (remoteVersion_ != "-1") downloadLanguageFile();
    } else if (response->isSucceed() && tag == "get_lang.zip") {
        // The download is checked in a file of its own; the copies are replaced only once it parsed.
        const std::vector<char>& body = response->getResponseData();
        std::string candidate = writablePack(true) + ".download";
        // The steps run in order and stop at the first failure. parseArchive reads from a path, so
        // the bytes must be on disk first; a good parse also puts newer texts into use at once.
        bool parsed = !body.empty() &&
                      FileUtil::writeFileDataToDiskAtomically(candidate, body.data(), static_cast<long>(body.size())) &&
                      parseArchive(candidate);
        if (parsed) {
            FileUtil::writeFileDataToDiskAtomically(writablePack(true), body.data(), static_cast<long>(body.size()));
            // This is the copy useDownloadedLanguage looks for at the next start.
            FileUtil::writeFileDataToDiskAtomically(writablePack(false), body.data(), static_cast<long>(body.size()));
        } else {
            // The body is raw bytes without a guaranteed terminator, so the text ends at the first
            // zero byte or at the body's size.
            std::string text(body.data(), strnlen(body.data(), body.size()));
            // The reply <latest/> means there is nothing newer, and the texts stay as they are.
            // Other unusable bodies reload the packaged pack, subject to the stamp test in parse.
            if (text.size() < 9 || text.compare(0, 9, "<latest/>") != 0) useBundledLanguage();
        }
        FileUtil::removeFile(candidate);
    }
    // Runs for failed and unrelated replies too, so the store message is sent again each time.
    onLanguageUpdated();
}

// ---- Developer logs ----

void LanguageManager::flushAllLOG() {
    std::string folder = FileUtil::getWritablePath(true);
    FileUtil::writeFileDataToDisk((folder + "_languageManagerAll.csv").c_str(), allCsv_.data(), static_cast<long>(allCsv_.size()));
    // allXml_ holds only the node lines; the header and root element added here give the file the
    // shape of a pack.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data language=\"en\" updated=\"1533120418\">\n" + allXml_ +
                      "</data>\n";
    FileUtil::writeFileDataToDisk((folder + "_languageManagerAll.xml").c_str(), xml.data(), static_cast<long>(xml.size()));
}

void LanguageManager::flushNotOnServerLOG() {
    std::string folder = FileUtil::getWritablePath(true);
    // Both files hold what getText has recorded so far. The XML one is bare node lines without a
    // root element, unlike the log of all texts.
    FileUtil::writeFileDataToDisk((folder + "_languageManagerNotOnServer.csv").c_str(), missingCsv_.data(),
                                  static_cast<long>(missingCsv_.size()));
    FileUtil::writeFileDataToDisk((folder + "_languageManagerNotOnServer.xml").c_str(), missingXml_.data(),
                                  static_cast<long>(missingXml_.size()));
}
