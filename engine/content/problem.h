#pragma once
// A problem found in content: where it is (file, line, JSON pointer, object,
// component, field) and what is wrong. Load errors and validator warnings
// share this shape so every tool prints them the same way.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::content {

struct Problem {
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    std::string file;      // relative to the content folder
    int line = 0;          // 1-based; 0 when unknown
    int column = 0;        // 1-based; 0 when unknown
    std::string pointer;   // JSON pointer inside the file, such as /objects/3/components/1/fields/Health
    std::string objectId;
    std::string objectName;
    std::string component;
    std::string field;
    std::string message;

    // One line: "scenes/A.json:12: object 'cam' (Main Camera), component Camera, field fieldOfView: expected a number [/objects/0/...]".
    std::string text() const;
};

// A load that failed as a whole; nothing of it was built.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(Problem p);
    const Problem& problem() const { return problem_; }

private:
    Problem problem_;
};

// Line and column (1-based) of a byte offset in a text.
void lineAndColumn(const std::string& text, size_t offset, int& line, int& column);

}  // namespace engine::content
