/*
 * Finds what is wrong in a content folder by loading what is in it, collecting load errors instead
 * of stopping at the first. validateFolder checks the layers and start scenes, builds scene and
 * resource files as templates and runs the registered rules on them, then loads the assets in the
 * other top-level folders. One Content serves the whole run, while each file built as templates
 * gets a World of its own. Rules must be added before the run, since the list that holds them has
 * no lock.
 */
#include "engine/content/validator.h"

#include <algorithm>
#include <fstream>

#include "engine/content/content.h"
#include "engine/content/source_files.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine::content {

namespace {

// Built on first use, so a rule can be added while other files' statics are still being
// initialised.
std::vector<std::pair<std::string, ContentRule>>& rules() {
    static std::vector<std::pair<std::string, ContentRule>> r;
    return r;
}

// Every file with this extension under `folder`, relative to the root, in name
// order; a folder named like such a file is listed too, so reading it says what it is.
std::vector<std::string> filesOf(const std::filesystem::path& root, const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(root / folder, ec)) return out;
    // A failed open or step sets ec, which ends the walk and leaves the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != extension) continue;
        if (it->is_directory()) it.disable_recursion_pending();
        else if (!it->is_regular_file()) continue;
        out.push_back(std::filesystem::relative(it->path(), root).generic_string());
    }
    // Directory order is unspecified; sorting keeps reports in the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> jsonFiles(const std::filesystem::path& root, const std::string& folder) {
    return filesOf(root, folder, ".json");
}

bool isIncludedSomewhere(const std::string& file, const std::vector<std::string>& scenes) {
    // Files in a scene's own folder (scenes/<Name>/...) are parts of that scene.
    for (auto& s : scenes) {
        // Judged by path alone, without reading any include list. Dropping the 5 characters of
        // ".json" turns "scenes/Main.json" into "scenes/Main/", whose slash keeps
        // "scenes/Main2/a.json" from matching.
        std::string folder = s.substr(0, s.size() - 5) + "/";
        if (file.rfind(folder, 0) == 0) return true;
    }
    return false;
}

}  // namespace

void RuleReport::warn(const GameObject& object, const std::string& component, const std::string& field, const std::string& message) {
    Problem p = content_.sourceOf(object);
    p.severity = Problem::Severity::Warning;
    p.component = component;
    p.field = field;
    p.message = message;
    out_.push_back(std::move(p));
}

void RuleReport::warn(const std::string& file, const std::string& message) {
    Problem p;
    p.severity = Problem::Severity::Warning;
    p.file = file;
    p.message = message;
    out_.push_back(std::move(p));
}

void addContentRule(std::string name, ContentRule rule) { rules().emplace_back(std::move(name), std::move(rule)); }

std::vector<Problem> validateFolder(const std::filesystem::path& root, const std::vector<std::string>& startScenes) {
    std::vector<Problem> out;
    auto content = std::make_shared<Content>(root);
    try {
        content->layers();
    } catch (const LoadError& e) {
        out.push_back(e.problem());
    }

    for (auto& scene : startScenes) {
        std::string file = Content::sceneFile(scene);
        std::error_code ec;
        // The listing below sees only what exists, so a missing start scene has to be caught here.
        if (std::filesystem::is_regular_file(root / file, ec)) continue;
        Problem p;
        p.file = file;
        p.message = std::filesystem::is_directory(root / file, ec) ? "is a folder, not a file" : "file not found: there is no scene '" + scene + "' to start in";
        out.push_back(std::move(p));
    }

    std::vector<std::string> sceneFiles;
    // The 7 skips "scenes/": a further slash means a subfolder, so "scenes/Main.json" is kept and
    // "scenes/Main/a.json" is not.
    for (auto& f : jsonFiles(root, "scenes"))
        if (f.find('/', 7) == std::string::npos) sceneFiles.push_back(f);
    std::vector<std::string> files = sceneFiles;
    for (auto& f : jsonFiles(root, "scenes"))
        if (std::find(sceneFiles.begin(), sceneFiles.end(), f) == sceneFiles.end() && !isIncludedSomewhere(f, sceneFiles)) files.push_back(f);
    for (auto& f : jsonFiles(root, "resources")) files.push_back(f);

    for (auto& file : files) {
        World world;
        content->install(world);
        log::takeCaptured();
        try {
            auto objects = content->buildTemplates(world, file);
            RuleReport report(*content, out);
            for (auto& [name, rule] : rules()) {
                // Holds references to this pass's locals, so a rule must not keep the context
                // after it returns.
                RuleContext ctx{world, *content, file, objects, report};
                try {
                    rule(ctx);
                } catch (const std::exception& e) {
                    // A throwing rule costs one warning, and the rules after it still run.
                    report.warn(file, "content rule '" + name + "' failed: " + e.what());
                }
            }
        } catch (const LoadError& e) {
            out.push_back(e.problem());
        }
    }

    // Asset files anywhere else: each must load on its own.
    for (auto it = std::filesystem::directory_iterator(root); it != std::filesystem::directory_iterator(); ++it) {
        if (!it->is_directory()) continue;
        std::string folder = it->path().filename().string();
        if (folder == "scenes" || folder == "resources") continue;
        for (auto& f : jsonFiles(root, folder)) {
            try {
                auto src = readSource(root, f);
                // Reading comes first, so malformed JSON is reported even in a file that is not an
                // asset.
                if (!src->doc.is_object() || !src->doc.contains("kind")) continue;  // not an asset
                content->assets().load(f.substr(0, f.size() - 5));
            } catch (const LoadError& e) {
                out.push_back(e.problem());
            }
        }
        // Models are assets by their file name too.
        for (const char* extension : {".glb", ".gltf"})
            for (auto& f : filesOf(root, folder, extension)) {
                try {
                    // The asset name has no extension: "models/Tree.glb" loads as "models/Tree".
                    content->assets().load(f.substr(0, f.size() - std::string(extension).size()));
                } catch (const LoadError& e) {
                    out.push_back(e.problem());
                }
            }
    }
    return out;
}

}  // namespace engine::content
