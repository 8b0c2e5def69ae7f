/*
 * Formats a problem as one line of text, leaving out the parts that are unknown, and turns byte
 * offsets into line and column.
 */
#include "engine/content/problem.h"

namespace engine::content {

std::string Problem::text() const {
    std::string out = file.empty() ? std::string("<content>") : file;
    if (line > 0) {
        out += ":" + std::to_string(line);
        if (column > 0) out += ":" + std::to_string(column);
    }
    out += ": ";
    if (severity == Severity::Warning) out += "warning: ";
    std::string where;
    auto add = [&](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
    if (!objectId.empty() || !objectName.empty()) {
        std::string o = "object";
        if (!objectId.empty()) o += " '" + objectId + "'";
        if (!objectName.empty() && objectName != objectId) o += " (" + objectName + ")";
        add(o);
    }
    if (!component.empty()) add("component " + component);
    if (!field.empty()) add("field " + field);
    if (!where.empty()) out += where + ": ";
    out += message;
    if (!pointer.empty()) out += " [" + pointer + "]";
    return out;
}

// The base class is initialized before problem_, so the text is made before p is moved from.
LoadError::LoadError(Problem p) : std::runtime_error(p.text()), problem_(std::move(p)) {}

void lineAndColumn(const std::string& text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace engine::content
