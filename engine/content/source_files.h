#pragma once
// Reading content files: a JSON file with its text kept for error lines, and
// a scene or resource file together with the files it includes.
//
// A file is parsed once per process: read again with the same bytes, it is
// the same SourceFile (every world and every load shares the parse), so a
// caller can tell an unchanged file by its pointer. A SourceFile is never
// changed once read.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/json_value.h"
#include "engine/content/problem.h"

namespace engine::content {

struct SourceFile {
    SourceFile(std::string name, std::string text);

    std::string name;  // relative to the content folder, such as "scenes/SampleScene.json"
    std::string text;
    json doc;

    // The 1-based line of the first `"key": "value"` pair at or after `from`, or 0.
    int lineOf(const std::string& key, const std::string& value, size_t from = 0, size_t* at = nullptr) const;
    // The 1-based line of the first `"key":` at or after `from`, or 0.
    int lineOfKey(const std::string& key, size_t from, size_t* at = nullptr) const;
    // The 1-based line where element `index` of the array under the first `"key":` begins, or 0.
    int lineOfElement(const std::string& key, size_t index) const;
    // The 1-based line of a byte offset: a binary search in the table of line
    // starts made with the file, so a file of many objects loads in linear time.
    int lineAt(size_t offset) const;

private:
    std::vector<size_t> lineStarts_;
};

// Reads and parses one file (or finds it parsed already); a missing file or
// malformed JSON throws LoadError with the file and the line and column of the fault.
std::shared_ptr<const SourceFile> readSource(const std::filesystem::path& root, const std::string& name);

// Forgets every parsed file, so the next read parses again (to measure a
// load as the first of a process; memory the parses held is given back).
void forgetParsedFiles();

// One object entry of a file set, in load order.
struct ObjectEntry {
    std::shared_ptr<const SourceFile> file;
    const json* j = nullptr;
    std::string pointer;  // "/objects/3"
    size_t offset = 0;    // where the entry's id appears in the text
    int line = 0;
    std::string id;
    std::string name;
};

// A scene or resource file and everything it includes: the file's own objects
// first, then those of each included file in include order (depth first).
struct FileSet {
    std::vector<std::shared_ptr<const SourceFile>> files;
    std::vector<ObjectEntry> objects;
};

// Reads `name` and its includes; structural faults (a missing include, an
// include cycle, an object without an id) throw LoadError.
FileSet readFileSet(const std::filesystem::path& root, const std::string& name);

}  // namespace engine::content
