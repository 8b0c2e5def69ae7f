/*
 * Turns a JSON content file into its text and parsed document, then flattens a file and its
 * includes into one list of objects. The parsed document carries no positions, so lines for error
 * messages are found afterwards by searching the raw text. readFileSet starts the recursion in
 * readInto, which fetches each file through readSource, and that looks in a process-wide table
 * before it parses. Faults leave as a LoadError holding a Problem, so a caller gets a whole set or
 * none.
 */
#include "engine/content/source_files.h"

#include <algorithm>
#include <set>
#include <mutex>
#include <unordered_map>

#include "engine/io/whole_file.h"
#include "engine/json/json_depth.h"
#include "engine/scene/resources.h"

namespace engine::content {

namespace {

size_t skipSpace(const std::string& t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// A key or value as the file writes it: in quotes, escaped as JSON escapes it.
std::string quoted(const std::string& s) {
    // Only a string holding a quote, a backslash or a control character needs the JSON writer;
    // plain text is just wrapped in quotes.
    for (char c : s)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return json(s).dump();
    return '"' + s + '"';
}

[[noreturn]] void fail(const SourceFile& f, const std::string& pointer, int line, const std::string& message) {
    Problem p;
    p.file = f.name;
    p.pointer = pointer;
    p.line = line;
    p.message = message;
    throw LoadError(std::move(p));
}

}  // namespace

SourceFile::SourceFile(std::string name, std::string text) : name(std::move(name)), text(std::move(text)) {
    lineStarts_.push_back(0);
    // The parameter hides the member and has been moved from, so the scan goes through this->text.
    // For "a\nb" the table is {0, 2}.
    for (size_t i = this->text.find('\n'); i != std::string::npos; i = this->text.find('\n', i + 1)) lineStarts_.push_back(i + 1);
}

int SourceFile::lineAt(size_t offset) const {
    // Offsets past the end count as the last line, as lineAndColumn counts them.
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::min(offset, text.size()));
    // The count of line starts at or before the offset is the 1-based line: with starts {0, 2},
    // offset 1 gives 1 and offset 2 gives 2.
    return int(after - lineStarts_.begin());
}

int SourceFile::lineOfKey(const std::string& key, size_t from, size_t* at) const {
    std::string needle = quoted(key);
    // The same quoted text can also stand as a value, so a match counts only when a colon follows
    // it. The search knows nothing of nesting and takes a key at any depth.
    for (size_t i = text.find(needle, from); i != std::string::npos; i = text.find(needle, i + 1)) {
        size_t j = skipSpace(text, i + needle.size());
        if (j < text.size() && text[j] == ':') {
            if (at) *at = i;
            return lineAt(i);
        }
    }
    return 0;
}

int SourceFile::lineOfElement(const std::string& key, size_t index) const {
    size_t at = 0;
    if (!lineOfKey(key, 0, &at)) return 0;
    size_t i = skipSpace(text, text.find(':', at) + 1);
    if (i >= text.size() || text[i] != '[') return 0;
    // Walk the array's top level, counting elements as they begin.
    size_t element = 0;
    int depth = 0;
    bool inString = false;
    // Only commas at depth 0 part the elements: in [[1,2], 5] the comma between 1 and 2 is at
    // depth 1, so index 1 lands on the 5. The index is tested before the depth changes, so an
    // element's own opening bracket marks its start.
    for (++i; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (depth == 0 && c == ']') return 0;
        if (depth == 0 && c == ',') {
            ++element;
            continue;
        }
        if (depth == 0 && element == index) return lineAt(i);
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') --depth;
    }
    return 0;
}

int SourceFile::lineOf(const std::string& key, const std::string& value, size_t from, size_t* at) const {
    std::string quotedKey = quoted(key);
    std::string quotedValue = quoted(value);
    for (size_t i = text.find(quotedKey, from); i != std::string::npos; i = text.find(quotedKey, i + 1)) {
        size_t j = skipSpace(text, i + quotedKey.size());
        if (j >= text.size() || text[j] != ':') continue;
        j = skipSpace(text, j + 1);
        // skipSpace stops at text.size() at the latest, a position compare accepts, so text ending
        // after the colon merely fails to match.
        if (text.compare(j, quotedValue.size(), quotedValue) == 0) {
            if (at) *at = i;
            return lineAt(i);
        }
    }
    return 0;
}

namespace {

// Every file parsed in this process, by its path, with the bytes it was parsed from.
struct ParsedFiles {
    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<const SourceFile>> byPath;
};

ParsedFiles& parsedFiles() {
    static ParsedFiles* files = new ParsedFiles;  // never destroyed: worlds may outlive statics
    return *files;
}

[[noreturn]] void failFile(const std::string& name, const std::string& message) {
    Problem p;
    p.file = name;
    p.message = message;
    throw LoadError(std::move(p));
}

std::shared_ptr<const SourceFile> parse(const std::string& name, std::string text) {
    auto f = std::make_shared<SourceFile>(name, std::move(text));
    if (size_t at = jsonTooDeepAt(f->text); at != kNotTooDeep) {
        Problem p;
        p.file = name;
        lineAndColumn(f->text, at, p.line, p.column);
        p.message = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        throw LoadError(std::move(p));
    }
    // parse_error derives from json::exception, so its handler has to come first or the general
    // one would take syntax errors too.
    try {
        f->doc = json::parse(f->text);
    } catch (const json::parse_error& e) {
        Problem p;
        p.file = name;
        // The byte offset points just past the character that failed.
        lineAndColumn(f->text, e.byte > 0 ? e.byte - 1 : 0, p.line, p.column);
        std::string what = e.what();
        if (auto k = what.find("syntax error"); k != std::string::npos) what = what.substr(k);
        p.message = "malformed JSON: " + what;
        throw LoadError(std::move(p));
    } catch (const json::exception& e) {
        // Such as a number too large for a double: well-formed text the parser cannot hold.
        Problem p;
        p.file = name;
        std::string what = e.what();
        // The parser names the number it could not hold, not where: find it.
        const std::string overflow = "number overflow parsing '";
        if (auto k = what.find(overflow); k != std::string::npos) {
            // For "number overflow parsing '1e999'" the token is 1e999, and the first place it
            // occurs in the text gives the line and column.
            std::string token = what.substr(k + overflow.size());
            token = token.substr(0, token.find('\''));
            if (auto at = f->text.find(token); !token.empty() && at != std::string::npos) lineAndColumn(f->text, at, p.line, p.column);
        }
        p.message = "unreadable JSON: " + what;
        throw LoadError(std::move(p));
    }
    return f;
}

}  // namespace

std::shared_ptr<const SourceFile> readSource(const std::filesystem::path& root, const std::string& name) {
    if (!Resources::isSafeName(name)) failFile(name, "file name leaves the content folder");
    std::filesystem::path path = root / name;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) failFile(name, "is a folder, not a file");
    std::string text;
    // readInto compares this exact message to recognise a missing include, so the two must change
    // together.
    if (!readWholeFile(path, text)) failFile(name, "file not found");

    // The same bytes under the same name parse the same: share the parse.
    // A file rewritten since, even within the clock's tick, differs in its bytes.
    std::string key = path.lexically_normal().generic_string();
    ParsedFiles& files = parsedFiles();
    {
        std::lock_guard<std::mutex> held(files.lock);
        auto it = files.byPath.find(key);
        // The name must match as well, because a SourceFile carries it into error messages; the
        // same file under another spelling is parsed again and takes over the slot.
        if (it != files.byPath.end() && it->second->name == name && it->second->text == text) return it->second;
    }
    auto parsed = parse(name, std::move(text));
    // Parsing ran without the lock, so two threads may both parse one file; the later store wins
    // and each caller keeps a valid result. A parse that threw never gets here, so a failure is
    // not remembered.
    std::lock_guard<std::mutex> held(files.lock);
    files.byPath[key] = parsed;
    return parsed;
}

void forgetParsedFiles() {
    ParsedFiles& files = parsedFiles();
    std::lock_guard<std::mutex> held(files.lock);
    files.byPath.clear();
}

namespace {

std::string folderOf(const std::string& name) {
    // The slash stays, so an include can be appended directly: "scenes/A.json" gives "scenes/",
    // and "A.json" gives an empty string.
    auto k = name.rfind('/');
    return k == std::string::npos ? std::string() : name.substr(0, k + 1);
}

// `stack` holds the chain of files now being read and finds cycles; `done` holds the finished ones
// and stops repeats. An exception leaves both as they are, which works only because it ends the
// whole read.
void readInto(const std::filesystem::path& root, const std::string& name, FileSet& set, std::vector<std::string>& stack,
              std::set<std::string>& done) {
    auto file = readSource(root, name);
    stack.push_back(name);
    const json& doc = file->doc;
    if (!doc.is_object()) fail(*file, "", 1, "expected a JSON object with \"objects\"");
    for (auto& [key, _] : doc.items())
        if (key != "include" && key != "objects" && key != "comment")
            fail(*file, "/" + key, file->lineOfKey(key, 0), "unknown key '" + key + "' (expected include, objects, comment)");

    if (doc.contains("objects")) {
        const json& objs = doc["objects"];
        if (!objs.is_array()) fail(*file, "/objects", file->lineOfKey("objects", 0), "expected an array of objects");
        size_t searchFrom = 0;
        for (size_t i = 0; i < objs.size(); ++i) {
            ObjectEntry e;
            e.file = file;
            // Points into the document owned by `file`, so the entry's shared pointer is what
            // keeps it valid.
            e.j = &objs[i];
            e.pointer = "/objects/" + std::to_string(i);
            if (!objs[i].is_object()) fail(*file, e.pointer, 0, "expected an object, got " + describeJson(objs[i]));
            if (!objs[i].contains("id") || !objs[i]["id"].is_string() || objs[i]["id"].get<std::string>().empty())
                fail(*file, e.pointer + "/id", file->lineOfElement("objects", i), "every object needs a non-empty string \"id\"");
            e.id = objs[i]["id"].get<std::string>();
            e.name = e.id;
            if (objs[i].contains("name") && objs[i]["name"].is_string()) e.name = objs[i]["name"].get<std::string>();
            size_t at = 0;
            // Searching on from the last id found keeps the scan moving forward and gives a
            // repeated id its own line. If nothing follows, the whole text is tried; an id still
            // not found leaves line and offset at 0.
            e.line = file->lineOf("id", e.id, searchFrom, &at);
            if (e.line == 0) e.line = file->lineOf("id", e.id, 0, &at);
            if (e.line) {
                e.offset = at;
                searchFrom = at + 1;
            }
            set.objects.push_back(std::move(e));
        }
    }
    if (doc.contains("include")) {
        const json& inc = doc["include"];
        if (!inc.is_array()) fail(*file, "/include", file->lineOfKey("include", 0), "expected an array of file names");
        for (size_t i = 0; i < inc.size(); ++i) {
            std::string pointer = "/include/" + std::to_string(i);
            int line = file->lineOfKey("include", 0);
            if (!inc[i].is_string()) fail(*file, pointer, line, "expected a file name, got " + describeJson(inc[i]));
            // Includes are relative to the including file: "parts/x.json" in "scenes/A.json"
            // becomes "scenes/parts/x.json".
            std::string child = folderOf(name) + inc[i].get<std::string>();
            if (!Resources::isSafeName(child)) fail(*file, pointer, line, "include '" + child + "' leaves the content folder");
            for (auto& s : stack)
                if (s == child) fail(*file, pointer, line, "include cycle: '" + child + "' includes itself");
            if (done.count(child)) continue;  // included twice: its objects join once
            try {
                readInto(root, child, set, stack, done);
            } catch (LoadError& e) {
                // Only the child itself being absent is retold at this include's line; faults
                // inside it, or in files further down, keep the location they were thrown with.
                if (e.problem().message != "file not found" || e.problem().file != child) throw;
                fail(*file, pointer, line, "included file '" + child + "' not found");
            }
        }
    }

    // Runs after the includes, so a file follows its includes in `files`, although its own objects
    // were added before the includes were read.
    set.files.push_back(file);
    done.insert(name);
    stack.pop_back();
}

}  // namespace

FileSet readFileSet(const std::filesystem::path& root, const std::string& name) {
    FileSet set;
    std::vector<std::string> stack;
    std::set<std::string> done;
    readInto(root, name, set, stack, done);
    return set;
}

}  // namespace engine::content
