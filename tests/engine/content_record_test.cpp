// Plain records as field values: registration, values by field name, lists of
// records, and template copies with their references remapped.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Idle's default is not zero, so a field left out of a value can be told from one that was
// cleared.
struct Waits : Record {
    float Idle = 1.5f;
    int Gun = 0;
};

// Holds the two things a plain member copy would get wrong in a spawned object: a reference into
// the template's own tree and a nested list.
struct Target : Record {
    Ref<GameObject> Root;
    List<Waits> Wait;
};

struct Levels : Component {
    List<Target> Records;
    Target Single;
};

}  // namespace

LONGSHOT_REGISTER_RECORD(Waits) {
    type.field("Idle", &Waits::Idle).field("Gun", &Waits::Gun);
}
// The order of registration is the order of RecordInfo::fields, so Wait is fields[1] below.
LONGSHOT_REGISTER_RECORD(Target) {
    type.field("Root", &Target::Root).field("Wait", &Target::Wait);
}
LONGSHOT_REGISTER_COMPONENT(Levels) {
    type.field("Records", &Levels::Records).field("Single", &Levels::Single);
}

TEST(Record, FieldTypesNameTheRecord) {
    const TypeInfo* t = Registry::instance().find("Levels");
    ASSERT_NE(t, nullptr);
    const FieldInfo* f = t->field("Records");
    ASSERT_EQ(f->type.kind, FieldType::Kind::List);
    EXPECT_EQ(f->type.element->kind, FieldType::Kind::Record);
    EXPECT_EQ(f->type.element->refType, "Target");
    EXPECT_EQ(f->type.describe(), "list of Target record");
    const RecordInfo* r = Registry::instance().findRecord("Target");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->fields.size(), 2u);
    // The description nests: Target's second field is a list whose element names another record.
    EXPECT_EQ(r->fields[1].type.element->refType, "Waits");
}

TEST(Record, ValuesRoundTripAndMissingFieldsKeepDefaults) {
    World world;
    auto& o = world.scene().createObject("o");
    auto& c = o.addComponent<Levels>();
    const FieldInfo* single = Registry::instance().find("Levels")->field("Single");

    // Only Gun is given; Idle has to come out as 1.5 from the struct's default.
    RecordValue waits{"Waits", {{"Gun", Value(4)}}};
    RecordValue target{"Target", {{"Root", Value(ObjectValue{o.weak_from_this()})}, {"Wait", Value(ValueList{waits})}}};
    single->set(c, target);
    EXPECT_EQ(c.Single.Root.get(), &o);
    ASSERT_EQ(c.Single.Wait.size(), 1u);
    EXPECT_EQ(c.Single.Wait[0].Gun, 4);
    EXPECT_FLOAT_EQ(c.Single.Wait[0].Idle, 1.5f);

    // Reading back builds the value from the struct, so Idle now appears although the value set
    // above never had it.
    Value back = single->get(c);
    auto rec = back.as<RecordValue>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->type, "Target");
    auto wl = rec->field("Wait")->as<ValueList>();
    ASSERT_EQ(wl->size(), 1u);
    EXPECT_FLOAT_EQ(*(*wl)[0].as<RecordValue>()->field("Idle")->as<float>(), 1.5f);

    EXPECT_THROW(single->set(c, Value(3)), std::invalid_argument);
    // Missing fields are allowed, so the empty list is no reason to refuse; the record's type name
    // is.
    EXPECT_THROW(single->set(c, RecordValue{"Waits", {}}), std::invalid_argument);
}

TEST(Record, SpawnCopiesRecordListsAndRemapsTheirReferences) {
    log::setEcho(false);
    World world;
    Scene& scene = world.scene();
    GameObject& outside = scene.createObject("outside");
    GameObject& tmpl = scene.createTemplate("level");
    GameObject& inner = scene.createTemplate("root", &tmpl);
    auto& levels = tmpl.addComponent<Levels>();
    Target t1;
    // One reference points inside the template and one outside it: spawn must redirect the first
    // to the copy's own child and leave the second alone.
    t1.Root = &inner;
    t1.Wait.push_back(Waits{});
    Target t2;
    t2.Root = &outside;
    levels.Records.push_back(t1);
    levels.Records.push_back(t2);

    GameObject& copy = scene.spawn(tmpl);
    auto* c = copy.getComponent<Levels>();
    ASSERT_EQ(c->Records.size(), 2u);
    // Were the list shared, a change made through the copy would also change the template.
    EXPECT_FALSE(c->Records.sameList(levels.Records));
    EXPECT_EQ(c->Records[0].Root.get(), &copy.transform().child(0).gameObject());
    EXPECT_EQ(c->Records[1].Root.get(), &outside);
    // The copy's nested lists are its own.
    c->Records[0].Wait.push_back(Waits{});
    // Still 1 after the copy's list grew to 2, so the lists inside the records were cloned as
    // well, not just the outer one.
    EXPECT_EQ(levels.Records[0].Wait.size(), 1u);
    // Spawning must also have logged nothing.
    EXPECT_TRUE(log::takeCaptured().empty());
}
