/*
 * Plays a scripted session of the game in a separate process and judges what it left behind. parse
 * takes checkpoints and their expectations from the script, playAndCheck runs the player on that
 * same script, assignLog divides the log among the checkpoints, and check compares log,
 * screenshots, saved files and file listings with the expectations. The vector of checkpoints is
 * the shared state: its order ties the script, the log and the numbered output files together, so
 * parsing, log division and checking must follow in that order. Problems are gathered as text for
 * report and for an HTML timeline. Two finished runs can also be compared with each other through
 * firstDifference.
 */
#include "tests/e2e/PlayerScript.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

#include "engine/render/Image.h"
#include "foundation/BigNumber.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

namespace {

// The player's word rules: blanks separate, double quotes keep blanks, '\' escapes within them,
// '#' at the start of a word ends the line.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The closing quote ends the quoting but not the word: a"b c"d gives the single word
            // ab cd.
            if (c == '"') quoted = false;
            else if (c == '\\' && i + 1 < line.size()) word += line[++i];
            else word += c;
        } else if (c == '"') {
            // Marked here, before a character is added, so that "" yields an empty word instead of
            // vanishing.
            inWord = true;
            quoted = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // A run of blanks finds inWord false after the first one, so it adds no empty words.
            // The carriage return counts as a blank, which lets scripts with Windows line ends
            // read the same.
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;
        } else {
            inWord = true;
            word += c;
        }
    }
    // The last word has no blank after it to push it out. A quote left open ends here too.
    if (inWord) out.push_back(word);
    return out;
}

// The quotes of the script are not put back, so the result serves for messages and not for
// splitting again.
std::string joined(const std::vector<std::string>& w) {
    std::string text;
    for (const std::string& part : w) text += (text.empty() ? "" : " ") + part;
    return text;
}

// Works character by character, so the ampersand of a replacement is not escaped a second time.
// The double quote is replaced as well because stems also go into attribute values.
std::string html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The result may be null; callers test it before they touch the pixels.
std::unique_ptr<engine::Image> readPng(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    return engine::Image::decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Within single quotes the shell leaves blanks, $ and backslashes alone. The text must hold no
// single quote of its own, which would end the word early.
std::string shellWord(const std::string& text) { return "'" + text + "'"; }

// Follows a dotted path through objects by key and through arrays by index: items.2.id takes the
// key items, its third element, then the key id. A step that does not exist gives null, and an
// empty path gives the value itself. A key that contains a dot cannot be reached. The result
// points into the parsed tree, so the tree must outlive it.
const JSONValue* at(const JSONValue* value, const std::string& path) {
    std::stringstream parts(path);
    std::string key;
    while (value && std::getline(parts, key, '.')) {
        if (value->IsObject()) {
            const JSONObject& object = value->AsObject();
            auto found = object.find(key);
            value = found != object.end() ? found->second : nullptr;
        } else if (value->IsArray() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos) {
            // The key holds digits alone here, so strtoul reads all of it; an index past the end
            // becomes null and ends the walk.
            const std::size_t index = std::strtoul(key.c_str(), nullptr, 10);
            value = index < value->AsArray().size() ? value->AsArray()[index] : nullptr;
        } else {
            value = nullptr;
        }
    }
    return value;
}

// Any name but r or g means blue; pixelCondition's pattern lets no other letter than b come this
// far.
int channel(char name, int r, int g, int b) { return name == 'r' ? r : name == 'g' ? g : b; }

// The rasteriser the run logged ("GL renderer: NAME"); "" when it logged none.
std::string rendererOf(const std::string& output) {
    const std::string mark = "GL renderer: ";
    const std::size_t at = output.find(mark);
    if (at == std::string::npos) return "";
    const std::size_t from = at + mark.size();
    // When the name is the last text without a line end, find gives npos; the count is then still
    // huge, and substr stops at the end of the text.
    return output.substr(from, output.find('\n', from) - from);
}

// The references lie in the source tree and not in the build folder, so recording changes files
// there.
std::string referenceFolder() { return std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e/reference/"; }

// Cuts blanks at the end alone. The renderer's name is written to its file with a line end, which
// has to go before the names can be compared.
std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// A longer text is cut to 77 characters plus three dots, so the result never exceeds 80.
std::string shortened(const std::string& text) { return text.size() > 80 ? text.substr(0, 77) + "..." : text; }

// The first path under `path` at which the two values differ; "" when they are equal.
std::string differingPath(const JSONValue* a, const JSONValue* b, const std::string& path) {
    // A null stands for a key or element that one side lacks, and that counts as a difference at
    // this path.
    if (!a || !b) return path;
    if (a->IsObject() && b->IsObject()) {
        const JSONObject& x = a->AsObject();
        const JSONObject& y = b->AsObject();
        for (auto it = x.begin(); it != x.end(); ++it) {
            auto other = y.find(it->first);
            const std::string inner = (path.empty() ? "" : path + ".") + it->first;
            const std::string found = differingPath(it->second, other != y.end() ? other->second : nullptr, inner);
            if (!found.empty()) return found;
        }
        // The loop above has compared the keys of the first object; what is left are keys that the
        // second one has alone.
        for (auto it = y.begin(); it != y.end(); ++it) {
            if (x.find(it->first) == x.end()) return (path.empty() ? "" : path + ".") + it->first;
        }
        return "";
    }
    if (a->IsArray() && b->IsArray()) {
        const auto& x = a->AsArray();
        const auto& y = b->AsArray();
        // Runs to the longer length so that an extra element counts: [1,2] against [1,2,3] differs
        // at path 2.
        for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
            const std::string found = differingPath(i < x.size() ? x[i] : nullptr, i < y.size() ? y[i] : nullptr,
                                                    (path.empty() ? "" : path + ".") + std::to_string(i));
            if (!found.empty()) return found;
        }
        return "";
    }
    // Plain values, and values of different kinds, are compared as JSON text. At the root the path
    // is empty, and empty means equal to the caller, so a fixed text takes its place.
    return a->Stringify() == b->Stringify() ? "" : (path.empty() ? "(the whole value)" : path);
}

}  // namespace

// Only puts the paths together; the folders are made in playAndCheck. The variant keeps two runs
// of one script apart, which firstDifference needs to compare their outputs. The data folder also
// carries the process id, while the output folder has a fixed name and is replaced by the next
// run.
PlayerScript::PlayerScript(const std::string& name, const std::string& folder, const std::string& variant)
    : name_(name),
      file_((folder.empty() ? std::string(SOLVANE_SOURCE_DIR) + "/tests/e2e" : folder) + "/" + name + ".script"),
      out_(std::string(SOLVANE_BINARY_DIR) + "/e2e/" + name + (variant.empty() ? "" : "_" + variant)),
      data_(::testing::TempDir() + "solvane_e2e_" + std::to_string(getpid()) + "_" + name +
            (variant.empty() ? "" : "_" + variant)) {}

PlayerScript::~PlayerScript() {
    struct stat info;
    // Nothing to do when playAndCheck has removed the folder after a pass, or never made it.
    if (stat(data_.c_str(), &info) != 0) return;
    if (::testing::Test::HasFailure()) {
        std::printf("the game's data folder of %s is kept: %s\n", name_.c_str(), data_.c_str());
        return;
    }
    testenv::removeTree(data_);
}

// Picks out the lines the checks need and passes over the others, since the player gets the same
// file through --script. The checkpoints are appended, so an object should parse its script once.
bool PlayerScript::parse() {
    std::stringstream lines(readWholeFile(file_));
    // A missing file and an empty one are treated alike: neither gives anything to play.
    if (lines.str().empty()) {
        problems_.push_back("the script " + file_ + " cannot be read");
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0] == "checkpoint" && w.size() == 2) {
            Checkpoint point;
            point.name = w[1];
            char stem[128];
            // The number is the place in the script, from 1, so a second checkpoint named shop
            // gets 02_shop. The screenshot, the saved file and the listing are looked up in the
            // output folder under this stem, so it must match the names the player writes. The
            // number keeps repeated checkpoint names apart.
            std::snprintf(stem, sizeof stem, "%02d_%s", static_cast<int>(checkpoints_.size() + 1), w[1].c_str());
            point.stem = stem;
            checkpoints_.push_back(point);
        } else if (w[0] == "clock" && w.size() == 3 && w[1] == "at") {
            // Just the fact is kept, for the choice of the drawing options in playAndCheck; the
            // time itself is not read here.
            fixedClock_ = true;
        } else if (w[0] == "expect") {
            // A bare expect is refused as well, so checkOne can rely on a first word being there.
            if (checkpoints_.empty() || w.size() < 2) {
                problems_.push_back(file_ + ":" + std::to_string(number) + ": an expectation wants a checkpoint above it");
                return false;
            }
            // The word expect is dropped: for "expect saved level 5" the list is saved, level, 5,
            // and the kind stands at index 0.
            checkpoints_.back().expectations.emplace_back(w.begin() + 1, w.end());
        }
    }
    return true;
}

// Reads the snapshot in the output folder, so it works after playAndCheck has removed the data
// folder. The first checkpoint of that name counts. An unknown checkpoint, an unreadable file and
// a missing path all give an empty string.
std::string PlayerScript::savedValue(const std::string& checkpoint, const std::string& path) const {
    for (const Checkpoint& point : checkpoints_) {
        if (point.name != checkpoint) continue;
        std::unique_ptr<JSONValue> saved(SimpleJSON::Parse(readWholeFile(out_ + "/" + point.stem + ".json").c_str()));
        const JSONValue* value = saved ? at(saved.get(), path) : nullptr;
        return value ? value->stringValue() : std::string();
    }
    return std::string();
}

// True when no problem was found. A player that stops early is recorded as a problem, but the
// checks and the timeline still follow, so the report shows how far the run came.
bool PlayerScript::playAndCheck(const std::string& options) {
    if (!parse()) return false;
    // The old output goes first; otherwise a screenshot or saved file of an earlier run could
    // satisfy an expectation that this run did not meet.
    if (std::system(("rm -rf " + shellWord(data_) + " " + shellWord(out_) + " && mkdir -p " + shellWord(data_ + "/files") + " " +
                     shellWord(out_)).c_str()) != 0) {
        problems_.push_back("cannot make the folders " + data_ + " and " + out_);
        return false;
    }
    // The seed and drawing options are defaults, left out when the caller's options name them.
    // Standard error is merged into the output, so the searches below see both streams.
    const CommandRun run = runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + javaLauncher(SOLVANE_JAVA) +
                                      " -jar " + shellWord(SOLVANE_JAR) + " --library " + shellWord(SOLVANE_LIBRARY) +
                                      " --package " + shellWord(SOLVANE_PACKAGE_ZIP) + " --headless --unpaced --data " +
                                      shellWord(data_) + " --script " + shellWord(file_) + " --out " + shellWord(out_) + " " +
                                      (options.find("--seed") == std::string::npos ? std::string(SEED_OPTIONS) + " " : "") +
                                      (fixedClock_ && options.find("--draw-every") == std::string::npos
                                           ? std::string(DRAW_OPTIONS) + " "
                                           : "") +
                                      options + " 2>&1");
    output_ = run.output;
    status_ = run.status;
    // An exit status of 0 is not enough: the player must also have printed @done at the start of a
    // line, which shows that it got to the end of the script.
    if (run.status != 0 || output_.find("\n@done") == std::string::npos) {
        std::string why = "the player stopped (status " + std::to_string(run.status) + ")";
        // The line end put in front lets a marker on the very first line be found by the same
        // search. A @failed line is preferred to an @error line, and the last one of its kind is
        // quoted.
        const std::string text = "\n" + output_;
        const std::size_t failed = text.rfind("\n@failed ");
        const std::size_t error = text.rfind("\n@error ");
        const std::size_t line = failed != std::string::npos ? failed : error;
        if (line != std::string::npos) why += ": " + text.substr(line + 1, text.find('\n', line + 1) - line - 1);
        problems_.push_back(why);
    }
    // Must come before the checks: it sets the reached flags and the log lines they read.
    assignLog();
    for (Checkpoint& point : checkpoints_) check(point);
    writeIndex();
    // Only the game's data goes; the output folder stays, because the timeline, savedValue and
    // firstDifference read from it.
    if (problems_.empty()) std::system(("rm -rf " + shellWord(data_)).c_str());
    return problems_.empty();
}

// Lines belong to the checkpoint that follows them, so a log expectation covers the stretch since
// the previous checkpoint. Checkpoints are matched by order and not by name, and lines after the
// last one are dropped.
void PlayerScript::assignLog() {
    std::stringstream lines(readWholeFile(out_ + "/log.txt"));
    std::string line;
    std::size_t current = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("@checkpoint ", 0) == 0) {
            if (current < checkpoints_.size()) {
                checkpoints_[current].reached = true;
                // The + 1 skips the blank, so the text kept begins with the word start and runs to
                // the end of the line. firstDifference compares it between two runs.
                const std::size_t start = line.find(" start ");
                if (start != std::string::npos) checkpoints_[current].where = line.substr(start + 1);
            }
            ++current;
            continue;
        }
        if (current < checkpoints_.size()) checkpoints_[current].log.push_back(line);
    }
}

void PlayerScript::check(Checkpoint& point) {
    // One problem stands for the whole checkpoint: without its files each expectation would fail
    // for the same reason.
    if (!point.reached) {
        problems_.push_back(point.stem + ": not reached");
        return;
    }
    for (const std::vector<std::string>& expectation : point.expectations) {
        point.checks.push_back(checkOne(point, expectation));
        const Check& done = point.checks.back();
        if (!done.passed) problems_.push_back(point.stem + ": expect " + done.line + ": " + done.problem);
    }
}

// The first word chooses the kind, and each branch also tests the number of words. A known kind
// with a wrong number of words therefore falls through to the message at the end.
PlayerScript::Check PlayerScript::checkOne(const Checkpoint& point, const std::vector<std::string>& w) {
    Check result;
    result.line = joined(w);
    const std::string& kind = w[0];
    const auto logged = [&](const std::string& text) {
        return std::any_of(point.log.begin(), point.log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    if ((kind == "log" || kind == "no-log") && w.size() >= 2) {
        bool found = false;
        // Several texts are alternatives: log passes when one of them was logged, no-log fails
        // when one of them was.
        for (std::size_t i = 1; i < w.size() && !found; ++i) found = logged(w[i]);
        result.passed = found == (kind == "log");
        if (!result.passed) result.problem = found ? "it was logged" : "not logged since the previous checkpoint";
        return result;
    }
    const std::string shotPath = out_ + "/" + point.stem + ".png";
    std::unique_ptr<engine::Image> shot;
    // The screenshot is loaded for the kinds that look at it, so a missing one does not fail a
    // check of the log or the saved file.
    if (kind == "pixel" || kind == "not-blank" || kind == "image") {
        shot = readPng(shotPath);
        if (!shot) {
            result.problem = "no screenshot " + shotPath;
            return result;
        }
    }
    if (kind == "pixel" && w.size() >= 4) {
        const int x = std::atoi(w[1].c_str());
        const int y = std::atoi(w[2].c_str());
        if (x < 0 || y < 0 || x >= shot->width() || y >= shot->height()) {
            result.problem = "outside the screenshot";
            return result;
        }
        // Pixels lie row after row: with a width of 720 and 4 bytes a pixel, the pixel 10,2 starts
        // at byte (2 * 720 + 10) * 4 = 5800.
        const unsigned char* p = &shot->pixels()[static_cast<std::size_t>((y * shot->width() + x) * shot->bytesPerPixel())];
        result.passed = true;
        // All the conditions must hold; the loop ends at the first that does not.
        for (std::size_t i = 3; i < w.size() && result.passed; ++i) {
            result.passed = pixelCondition(w[i], p[0], p[1], p[2], result.problem);
        }
        // An empty problem means that the condition was well formed but false, so the actual
        // colour is reported. A malformed condition has already left its own message.
        if (!result.passed && result.problem.empty()) {
            result.problem = "the pixel is " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
        return result;
    }
    if (kind == "not-blank" && w.size() == 1) {
        result.passed = looksDrawn(*shot, result.problem);
        return result;
    }
    if (kind == "image" && (w.size() == 2 || w.size() == 3 || w.size() == 7)) {
        const std::string reference = referenceFolder() + w[1];
        const char* record = std::getenv("SOLVANE_E2E_RECORD");
        // When recording, this run's screenshot becomes the reference before it is read back
        // below, so the comparison is with itself. The renderer's name is stored beside it, in one
        // file shared by all the references.
        if (record && std::string(record) == "1") {
            writeWholeFile(reference, readWholeFile(shotPath));
            writeWholeFile(referenceFolder() + "renderer.txt", rendererOf(output_) + "\n");
        }
        std::unique_ptr<engine::Image> expected = readPng(reference);
        if (!expected) {
            result.problem = "no reference " + reference + " (SOLVANE_E2E_RECORD=1 writes it from this run)";
            return result;
        }
        const std::string renderer = rendererOf(output_);
        const bool replayed = output_.find("fixed clock from ") != std::string::npos;
        // The empty name is excluded because a run that logged no renderer would otherwise match
        // an empty renderer file and be held to an exact comparison.
        if (replayed && !renderer.empty() && renderer == trimmed(readWholeFile(referenceFolder() + "renderer.txt"))) {
            // On a fixed clock the rasteriser that drew the references draws the same pixels again.
            result.problem = firstDifferentPixel(*shot, *expected);
            result.passed = result.problem.empty();
            return result;
        }
        const int tolerance = w.size() == 3 ? std::atoi(w[2].c_str()) : 24;
        // Without a rectangle all four numbers are 0, which blockDifference takes as the whole
        // picture.
        const auto number = [&](std::size_t i) { return w.size() == 7 ? std::atoi(w[i].c_str()) : 0; };
        const int difference = blockDifference(*shot, *expected, 16, number(3), number(4), number(5), number(6));
        result.passed = difference <= tolerance;
        if (!result.passed) {
            result.problem = "a block differs by " + std::to_string(difference) + " (tolerance " + std::to_string(tolerance) + ")";
        }
        return result;
    }
    const std::string saved = readWholeFile(out_ + "/" + point.stem + ".json");
    if (kind == "saved" && w.size() <= 3) {
        std::unique_ptr<JSONValue> parsed(SimpleJSON::Parse(saved.c_str()));
        if (!parsed || !parsed->IsObject()) {
            result.problem = saved.empty() ? "no saved file" : "the saved file is not a JSON object";
            return result;
        }
        if (w.size() == 1) {
            result.passed = true;
            return result;
        }
        const JSONValue* value = at(parsed.get(), w[1]);
        if (!value) {
            result.problem = "no " + w[1] + " in the saved file";
            return result;
        }
        // Plain values are compared without JSON quotes, so the script writes them as bare words;
        // objects and arrays are compared as their JSON text.
        const std::string text = value->IsString() || value->IsNumber() || value->IsBool() ? value->stringValue()
                                                                                            : value->Stringify();
        // Without a third word it is enough that the path exists.
        result.passed = w.size() == 2 || text == w[2];
        if (!result.passed) result.problem = "it is " + text;
        return result;
    }
    if (kind == "saved-like" && w.size() >= 3) {
        const std::string before = savedAt(w[1], point);
        std::unique_ptr<JSONValue> now(SimpleJSON::Parse(saved.c_str()));
        std::unique_ptr<JSONValue> then(SimpleJSON::Parse(before.c_str()));
        if (!now || !then) {
            result.problem = !now ? "no saved file" : "checkpoint " + w[1] + " (earlier) saw no saved file";
            return result;
        }
        for (std::size_t i = 2; i < w.size(); ++i) {
            const JSONValue* a = at(now.get(), w[i]);
            const JSONValue* b = at(then.get(), w[i]);
            // A path missing on either side fails, even when it is missing on both: the check is
            // for a value that was kept, not for one that was never there.
            if (!a || !b || a->Stringify() != b->Stringify()) {
                result.problem = w[i] + " is " + (a ? a->Stringify() : "missing") + ", at " + w[1] + " " +
                                 (b ? b->Stringify() : "missing");
                return result;
            }
        }
        result.passed = true;
        return result;
    }
    if (kind == "saved-above" && w.size() == 3) {
        std::unique_ptr<JSONValue> now(SimpleJSON::Parse(saved.c_str()));
        std::unique_ptr<JSONValue> then(SimpleJSON::Parse(savedAt(w[1], point).c_str()));
        const JSONValue* a = now ? at(now.get(), w[2]) : nullptr;
        const JSONValue* b = then ? at(then.get(), w[2]) : nullptr;
        if (!a || !b) {
            result.problem = w[2] + (a ? " is missing at " + w[1] : " is missing");
            return result;
        }
        // Balances are saved as the game's large numbers ("4.63K"), compared as such.
        BigNumber* later = BigNumber::create(a->stringValue());
        BigNumber* earlier = BigNumber::create(b->stringValue());
        // Strictly greater, so an unchanged balance fails. Compared as text, 950 would beat 4.63K
        // because 9 sorts after 4; as numbers 4.63K is the larger.
        result.passed = later->isGreaterThan(earlier);
        if (!result.passed) result.problem = w[2] + " is " + a->stringValue() + ", at " + w[1] + " " + b->stringValue();
        return result;
    }
    if (kind == "saved-same" && w.size() == 2) {
        for (const Checkpoint& earlier : checkpoints_) {
            if (&earlier == &point) break;
            if (earlier.name != w[1]) continue;
            const std::string before = readWholeFile(out_ + "/" + earlier.stem + ".json");
            // Byte for byte, so layout and key order count too, unlike in saved-like. Two missing
            // files are not taken as the same, hence the test for an empty text.
            result.passed = !before.empty() && before == saved;
            if (!result.passed) {
                result.problem = before.empty() ? "checkpoint " + w[1] + " saw no saved file"
                                                : "the saved file differs (" + std::to_string(saved.size()) + " bytes, before " +
                                                      std::to_string(before.size()) + ")";
            }
            return result;
        }
        result.problem = "no earlier checkpoint " + w[1];
        return result;
    }
    if ((kind == "data-file" || kind == "no-data-file") && w.size() == 2) {
        std::stringstream listing(readWholeFile(out_ + "/" + point.stem + ".files"));
        const std::regex name(w[1]);
        std::string entry;
        bool found = false;
        while (!found && std::getline(listing, entry)) {
            // The listing's line is cut at its last blank, so a name with blanks stays whole. The
            // pattern must match the full name: _user alone does not match files/_user.json.
            found = std::regex_match(entry.substr(0, entry.rfind(' ')), name);
        }
        result.passed = found == (kind == "data-file");
        if (!result.passed) result.problem = found ? "the data folder has it" : "no such file in the data folder";
        return result;
    }
    result.problem = "not an expectation this runner knows";
    return result;
}

// Scans row by row, so the pixel named is the leftmost one in the topmost differing row. Only the
// first three channels are compared.
std::string PlayerScript::firstDifferentPixel(const engine::Image& a, const engine::Image& b) {
    // Must come first: the loops run over the first picture's size and index both pictures with
    // it.
    if (a.width() != b.width() || a.height() != b.height()) {
        return "the sizes differ: " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const unsigned char* p = &a.pixels()[static_cast<std::size_t>((y * a.width() + x) * a.bytesPerPixel())];
            const unsigned char* q = &b.pixels()[static_cast<std::size_t>((y * b.width() + x) * b.bytesPerPixel())];
            // The bytes become int before the subtraction, so 3 - 5 is -2 and does not wrap round.
            const auto near = [](unsigned char c, unsigned char d) { return std::abs(c - d) <= kRasterRounding; };
            if (near(p[0], q[0]) && near(p[1], q[1]) && near(p[2], q[2])) continue;
            const auto colour = [](const unsigned char* c) {
                return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
            };
            return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + colour(p) + ", not " + colour(q);
        }
    }
    return "";
}

std::string PlayerScript::firstDifferentKey(const std::string& a, const std::string& b) {
    // Also covers two empty texts: when neither run has a saved file, they count as equal.
    if (a == b) return "";
    std::unique_ptr<JSONValue> x(SimpleJSON::Parse(a.c_str()));
    std::unique_ptr<JSONValue> y(SimpleJSON::Parse(b.c_str()));
    if (!x || !y) return std::string(!x ? "the first" : "the second") + " text is not JSON";
    const std::string path = differingPath(x.get(), y.get(), "");
    // The values agree but the bytes do not, and that is still reported as a difference.
    if (path.empty()) return "the texts differ in their layout only";
    const JSONValue* p = at(x.get(), path);
    const JSONValue* q = at(y.get(), path);
    return "key " + path + " is " + (p ? shortened(p->Stringify()) : "missing") + ", not " +
           (q ? shortened(q->Stringify()) : "missing");
}

// Both scripts must have been played. Checkpoints are taken in order, and within one the position
// is compared first, then the saved file, then the screenshot, so the answer names the earliest
// point at which the runs part. An empty text means that no difference was found.
std::string PlayerScript::firstDifference(const PlayerScript& a, const PlayerScript& b) {
    if (a.checkpoints_.size() != b.checkpoints_.size()) return "the scripts have different checkpoints";
    for (std::size_t i = 0; i < a.checkpoints_.size(); ++i) {
        const Checkpoint& x = a.checkpoints_[i];
        const Checkpoint& y = b.checkpoints_[i];
        const std::string point = x.stem + " (" + (x.where.empty() ? "not reached" : x.where) + ")";
        if (!x.reached || !y.reached) return point + ": reached in " + (x.reached ? "the first run only" : y.reached ? "the second run only" : "neither run");
        if (x.where != y.where) return point + ": the second run reached it at " + y.where;
        const std::string saved = firstDifferentKey(readWholeFile(a.out_ + "/" + x.stem + ".json"),
                                                    readWholeFile(b.out_ + "/" + y.stem + ".json"));
        if (!saved.empty()) return point + ": the saved files differ: " + saved;
        std::unique_ptr<engine::Image> first = readPng(a.out_ + "/" + x.stem + ".png");
        std::unique_ptr<engine::Image> second = readPng(b.out_ + "/" + y.stem + ".png");
        // True when exactly one of the two is missing; when both are, the checkpoint is passed
        // over below.
        if (!first != !second) return point + ": only the " + (first ? "first" : "second") + " run has a screenshot";
        if (!first) continue;
        const std::string pixels = firstDifferentPixel(*first, *second);
        if (!pixels.empty()) return point + ": the screenshots differ: " + pixels;
    }
    return "";
}

// Searches the checkpoints ahead of the given one. That one is recognised by its address, so it
// must be the element of checkpoints_ itself and not a copy.
std::string PlayerScript::savedAt(const std::string& name, const Checkpoint& before) const {
    for (const Checkpoint& earlier : checkpoints_) {
        if (&earlier == &before) break;
        if (earlier.name == name) return readWholeFile(out_ + "/" + earlier.stem + ".json");
    }
    return "";
}

bool PlayerScript::looksDrawn(const engine::Image& image, std::string& problem) {
    std::set<int> colours;
    long total = 0;
    const std::size_t pixels = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = &image.pixels()[i * static_cast<std::size_t>(image.bytesPerPixel())];
        total += p[0] + p[1] + p[2];
        // Keeps the upper four bits of each channel, so slight shades count as one colour:
        // 200,100,50 and 201,101,51 both become 12,6,3.
        colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
    const long mean = pixels > 0 ? total / static_cast<long>(pixels * 3) : 0;
    // Either sign is enough: an all-white screen is bright but has one colour, and a nearly black
    // one may have many colours but a low mean.
    if (mean < 16 || colours.size() < 8) {
        problem = "the screen is blank: mean brightness " + std::to_string(mean) + ", " + std::to_string(colours.size()) +
                  " colour(s)";
        return false;
    }
    return true;
}

// Gives the worst block's mean channel difference, 0 to 255. A local change thus stands out
// instead of drowning in the whole picture: 64 pixels off by 100 in a 16 by 16 block give 64 * 300
// / 768 = 25, while over 720 by 1280 pixels they would round to 0.
int PlayerScript::blockDifference(const engine::Image& a, const engine::Image& b, int block, int x, int y, int width,
                                  int height) {
    // 256 lies above any real difference, so pictures that cannot be compared fail a tolerance of
    // up to 255.
    if (a.width() != b.width() || a.height() != b.height() || block <= 0) return 256;
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    // Counted from x and not from the clamped left edge: x = -8 with width 20 covers columns 0 to
    // 11. A width of 0 or less reaches to the picture's edge.
    const int right = width > 0 ? std::min(a.width(), x + width) : a.width();
    const int bottom = height > 0 ? std::min(a.height(), y + height) : a.height();
    int worst = 0;
    for (int by = top; by < bottom; by += block) {
        for (int bx = left; bx < right; bx += block) {
            long total = 0;
            long count = 0;
            for (int py = by; py < std::min(by + block, bottom); ++py) {
                for (int px = bx; px < std::min(bx + block, right); ++px) {
                    const unsigned char* p = &a.pixels()[static_cast<std::size_t>((py * a.width() + px) * a.bytesPerPixel())];
                    const unsigned char* q = &b.pixels()[static_cast<std::size_t>((py * b.width() + px) * b.bytesPerPixel())];
                    for (int c = 0; c < 3; ++c) total += std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
                    count += 3;
                }
            }
            // Blocks at the right and bottom edges may be smaller, so each is divided by its own
            // count. The fraction is dropped.
            if (count > 0) worst = std::max(worst, static_cast<int>(total / count));
        }
    }
    return worst;
}

// Tests a condition such as b>r+10: with r = 20 and b = 35 it compares 35 with 30 and holds. A
// false condition leaves the problem untouched, by which checkOne tells it from a malformed one.
bool PlayerScript::pixelCondition(const std::string& condition, int r, int g, int b, std::string& problem) {
    static const std::regex form("([rgb])([<>])([rgb]|[0-9]+)([+-][0-9]+)?");
    std::smatch m;
    if (!std::regex_match(condition, m, form)) {
        problem = "a pixel condition is a channel, < or >, and a number or channel: " + condition;
        return false;
    }
    const int left = channel(m[1].str()[0], r, g, b);
    int right = m[3].str()[0] >= '0' && m[3].str()[0] <= '9' ? std::atoi(m[3].str().c_str())
                                                              : channel(m[3].str()[0], r, g, b);
    // atoi takes the sign along, so +10 adds and -5 subtracts.
    if (m[4].matched) right += std::atoi(m[4].str().c_str());
    return m[2].str() == "<" ? left < right : left > right;
}

// The timeline's path is added even when there are no problems.
std::string PlayerScript::report() const {
    std::string text;
    for (const std::string& problem : problems_) text += problem + "\n";
    text += "timeline: " + out_ + "/index.html\n";
    return text;
}

// Links name files beside the page without a folder, so the output folder can be moved as a whole.
void PlayerScript::writeIndex() const {
    std::string page = "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + html(name_) +
                       "</title>\n<style>body{font-family:sans-serif;background:#222;color:#ddd}"
                       "figure{display:inline-block;vertical-align:top;margin:8px;width:260px}"
                       "img{width:240px;border:1px solid #555}.pass{color:#7c7}.fail{color:#f77}"
                       "li{font-size:12px}</style></head><body>\n<h1>" + html(name_) + "</h1>\n<p>" +
                       (problems_.empty() ? "<span class=\"pass\">every checkpoint passed</span>"
                                          : "<span class=\"fail\">" + std::to_string(problems_.size()) + " problem(s)</span>") +
                       " &middot; player status " + std::to_string(status_) + " &middot; <a href=\"log.txt\">log</a></p>\n";
    for (const Checkpoint& point : checkpoints_) {
        page += "<figure><figcaption><b>" + html(point.stem) + "</b>" +
                (point.reached ? "" : " <span class=\"fail\">not reached</span>") + "</figcaption>\n";
        // A checkpoint may have been reached without a screenshot; the image is then left out
        // rather than shown broken.
        if (point.reached && !readWholeFile(out_ + "/" + point.stem + ".png").empty())
            page += "<a href=\"" + html(point.stem) + ".png\"><img src=\"" + html(point.stem) + ".png\"></a>\n";
        page += "<ul>";
        // Goes through the results and not the expectations, so an unreached checkpoint has an
        // empty list.
        for (const Check& c : point.checks) {
            page += "<li class=\"" + std::string(c.passed ? "pass" : "fail") + "\">" + html(c.line) +
                    (c.passed ? "" : ": " + html(c.problem)) + "</li>";
        }
        page += "</ul></figure>\n";
    }
    page += "</body></html>\n";
    writeWholeFile(out_ + "/index.html", page);
}
