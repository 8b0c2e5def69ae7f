#pragma once
// Checks a whole content folder: every scene, resource and asset file loads
// (errors), and content rules look at what loaded for shapes the game needs
// that the loader cannot know (warnings, such as a level record with more
// path roots than wait records). The engine knows no game rules; the front
// end that links the game registers them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/problem.h"

namespace engine {
class GameObject;
class Component;
class World;
}  // namespace engine

namespace engine::content {

class Content;

// What a rule reports through: warnings located at an object, component and field.
class RuleReport {
public:
    RuleReport(const Content& content, std::vector<Problem>& out) : content_(content), out_(out) {}
    void warn(const GameObject& object, const std::string& component, const std::string& field, const std::string& message);
    void warn(const std::string& file, const std::string& message);

private:
    const Content& content_;
    std::vector<Problem>& out_;
};

// A rule sees one scene or resource file built as templates (nothing live),
// with the world it was built in (resources load through its content).
struct RuleContext {
    World& world;
    Content& content;
    const std::string& file;
    const std::vector<GameObject*>& objects;
    RuleReport& report;
};
using ContentRule = std::function<void(RuleContext&)>;

void addContentRule(std::string name, ContentRule rule);

// Every problem in the folder, errors first per file, in file order.
// `startScenes` are scenes a front end starts in: each must be there.
std::vector<Problem> validateFolder(const std::filesystem::path& root, const std::vector<std::string>& startScenes = {});

}  // namespace engine::content
