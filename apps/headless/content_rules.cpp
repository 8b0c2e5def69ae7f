// The shapes the game needs of its content that the loader cannot know,
// reported by `validate` as warnings. Written against the registry by field
// name, so they read the same data the game reads.
#include <set>

#include "engine/content/content.h"
#include "engine/content/validator.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;
using namespace engine::content;

namespace {

// The field's value on every component of that type in the file.
template <class F>
void forEachField(RuleContext& ctx, const char* type, const char* field, F&& fn) {
    // An unknown type or field name ends the walk here without a warning, so a rule whose names no
    // longer match the registry does nothing.
    const TypeInfo* t = Registry::instance().find(type);
    const FieldInfo* f = t ? t->field(field) : nullptr;
    if (!f) return;
    for (GameObject* o : ctx.objects)
        for (auto& c : o->components())
            if (t->isInstance(*c)) fn(*o, f->get(*c));
}

// A value that is not a list counts as zero entries, so a null or wrongly typed field is reported
// just like an empty list.
size_t countOf(const Value& v) {
    auto l = v.as<ValueList>();
    return l ? l->size() : 0;
}

// Null stands for both a missing field and one that is not a list; levelRecords reads either as a
// list of length zero.
const ValueList* listField(const RecordValue& r, const char* name) {
    const Value* v = r.field(name);
    return v ? v->as<ValueList>() : nullptr;
}

// The level index can reach 0..20 (a random pick once past the last level).
constexpr size_t kReachableLevels = 21;

// The reason is printed straight after the field name, so it has to read as the rest of that
// sentence: "Random_Point needs four shot points".
struct MinimumCount {
    const char* type;
    const char* field;
    size_t least;
    const char* why;
};

const MinimumCount kMinimums[] = {
    {"LevelManager", "Level_Target", kReachableLevels, "needs a level record for every level index that can be chosen (0 to 20)"},
    {"LevelManager", "Player_Position", kReachableLevels, "needs a player position for every level index that can be chosen (0 to 20)"},
    {"LevelManager", "Main_Cam_Position", kReachableLevels, "needs a main camera position for every level index that can be chosen (0 to 20)"},
    {"Random_Point_Create", "Random_Point", 4, "needs four shot points: the enemies aim at entries 0 to 3"},
    {"CameraRotate", "Enemy_Damage_Clip", 2, "needs at least two enemy-hit sounds"},
};

void minimumCounts(RuleContext& ctx) {
    for (auto& m : kMinimums)
        forEachField(ctx, m.type, m.field, [&](GameObject& o, const Value& v) {
            size_t n = countOf(v);
            if (n < m.least)
                ctx.report.warn(o, m.type, m.field, "has " + std::to_string(n) + " entries; " + m.field + " " + m.why);
        });
}

// Checks each level record by itself, then compares the largest target count found with the panel
// lists on the same object.
void levelRecords(RuleContext& ctx) {
    forEachField(ctx, "LevelManager", "Level_Target", [&](GameObject& o, const Value& v) {
        auto levels = v.as<ValueList>();
        if (!levels) return;
        size_t mostTargets = 0;
        for (size_t i = 0; i < levels->size(); ++i) {
            // An entry that holds no record is passed over but keeps its place, so the numbers in
            // later warnings still match the list.
            auto level = (*levels)[i].as<RecordValue>();
            if (!level) continue;
            const ValueList* targets = listField(*level, "Target_Character");
            size_t n = targets ? targets->size() : 0;
            mostTargets = std::max(mostTargets, n);
            if (n == 0) ctx.report.warn(o, "LevelManager", "Level_Target", "level record " + std::to_string(i) + " has no targets");
            for (size_t k = 0; targets && k < targets->size(); ++k) {
                auto target = (*targets)[k].as<RecordValue>();
                if (!target) continue;
                const ValueList* roots = listField(*target, "Target_WayPoint");
                const ValueList* waits = listField(*target, "WaitTime");
                size_t r = roots ? roots->size() : 0, w = waits ? waits->size() : 0;
                // Only a shortage is reported: 3 path roots with 2 wait records gives a warning,
                // while 2 roots with 3 wait records passes.
                if (w < r)
                    ctx.report.warn(o, "LevelManager", "Level_Target",
                                    "level record " + std::to_string(i) + ", target " + std::to_string(k) + ": " + std::to_string(r) +
                                        " path roots but " + std::to_string(w) + " wait records; every path root needs its wait record (WaitTime at least as long as Target_WayPoint)");
                // A field the record lacks and a field set to null get the same warning.
                const Value* t = target->field("Target_Object");
                if (!t || t->isNull())
                    ctx.report.warn(o, "LevelManager", "Level_Target", "level record " + std::to_string(i) + ", target " + std::to_string(k) + " has no enemy template (Target_Object)");
            }
        }
        for (const char* panels : {"Cover_Image", "Play_Area_Cover_Image"}) {
            forEachField(ctx, "LevelManager", panels, [&](GameObject& po, const Value& pv) {
                // forEachField visits every LevelManager in the file again, so the others are
                // skipped; each manager's panels are measured against its own levels only.
                if (&po != &o) return;
                size_t n = countOf(pv);
                // With levels of 2 and 5 targets the list needs 5 panels, so 4 gives a warning.
                if (n < mostTargets)
                    ctx.report.warn(o, "LevelManager", panels, "has " + std::to_string(n) + " panels but a level has " + std::to_string(mostTargets) +
                                                                   " targets; there must be a panel for every target count used");
            });
        }
    });
}

// Every level the level index can reach must have its scenery resource.
void levelScenery(RuleContext& ctx) {
    bool hasManager = false;
    // The walk is used only to learn whether the file holds a level manager; without one, the
    // scenery check would repeat its warnings for files that choose no level.
    forEachField(ctx, "LevelManager", "Level_Target", [&](GameObject&, const Value&) { hasManager = true; });
    if (!hasManager) return;
    for (size_t i = 0; i < kReachableLevels; ++i) {
        // Index 0 gives "Level/Level 1" and index 14 "Level/Level 15"; the numbering runs on
        // through the second folder, from "Fantasy Level 16" at index 15 to "Fantasy Level 21" at
        // index 20.
        std::string name = i < 15 ? "Level/Level " + std::to_string(i + 1) : "Fantasy Level/Fantasy Level " + std::to_string(i + 1);
        std::filesystem::path file = ctx.content.root() / Content::resourceFile(name);
        // With an error code these calls return false on failure instead of throwing, so a path
        // that cannot be examined ends in the missing warning.
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec))
            ctx.report.warn(ctx.file, "the level scenery \"" + name + "\" is a folder, not a file (" + Content::resourceFile(name) + ")");
        else if (!std::filesystem::is_regular_file(file, ec))
            ctx.report.warn(ctx.file, "the level scenery \"" + name + "\" is missing (" + Content::resourceFile(name) + ")");
    }
}

// The rules are registered as a side effect of initialising this constant, so no other code has to
// call them by name; its value carries no meaning.
const bool kRules = [] {
    addContentRule("minimum counts", minimumCounts);
    addContentRule("level records", levelRecords);
    addContentRule("level scenery", levelScenery);
    return true;
}();

}  // namespace
