#pragma once
// The sniper scene with what the level's end needs: a win screen with its
// labels, a seven-field spin bar, and the final bullet able to strike (a
// collider and a kinematic body on the bullet, a frozen body on each hit part).
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/enemies/get_ragdoll.h"
#include "support/sniper_scene.h"

namespace finale {

struct WinScene : fixture::SniperScene {
    WinScene() {
        using engine::GameObject;
        using engine::Text;
        auto& s = world.scene();
        GameObject& screen = s.createObject("Win_Screen");
        screen.setActive(false);
        gm->Win_Screen = &screen;
        gm->Continue_Button = &s.createObject("Continue_Button", &screen);
        gm->Continue_Button->setActive(false);
        gm->Continue_Button_Wait_time = 2;
        auto label = [&](const std::string& name, GameObject& parent) -> Text& {
            return s.createObject(name, &parent).addComponent<Text>();
        };
        sniper->Match_Reward_Text = &label("Match_Reward_Text", screen);
        sniper->HeadShot_Count_Text = &label("HeadShot_Count_Text", screen);
        sniper->HeadShot_Reward_Text = &label("HeadShot_Reward_Text", screen);
        sniper->Total_Reward_Text = &label("Total_Reward_Text", screen);
        GameObject& bar = s.createObject("Spin_Bar");
        sniper->Spin_Value_Text = &label("Spin_Value_Text", bar);
        sniper->Spin_Button = &s.createObject("Spin_Button", &bar).transform();
        for (int field = 0; field < 7; ++field) {
            Text& t = label("Field " + std::to_string(field), bar);
            sniper->Spin_Text.add(&t.transform());
            sniper->Spin_Text_Color.add(engine::Color{0.1f * float(field), 0, 0, 1});
        }
        sniper->Spin_Count = 2;
        sniper->Match_Reward = 100;
        sniper->Headshot_Reward_Value = 20;

        GameObject& bullet = *sniper->Bullet_C;
        bullet.addComponent<engine::SphereCollider>().radius = 0.05f;
        auto& body = bullet.addComponent<engine::Rigidbody>();
        body.useGravity = false;
        body.isKinematic = true;
    }

    // An enemy whose hit parts carry frozen bodies that the final bullet frees.
    fixture::EnemyParts& addStrikableEnemy(const std::string& name, engine::Vec3 feet, float health) {
        fixture::EnemyParts& e = addEnemy(name, feet, health);
        e.head->addComponent<engine::Rigidbody>();
        e.head->getComponent<Get_Ragdoll>()->Ragdoll_Collider.add(e.head->getComponent<engine::Collider>());
        for (auto& collider : e.head->getComponent<Get_Ragdoll>()->Ragdoll_Collider)
            e.body->getComponent<Get_Ragdoll>()->Ragdoll_Collider.add(collider);
        e.move->animator = &e.root->addComponent<engine::Animator>();
        return e;
    }

    float markerX() const { return sniper->Spin_Button->localPosition().x; }
    std::string text(const engine::Ref<engine::Text>& label) const { return label->text; }
    int interstitials() { return world.system<AdRequests>().interstitialRequests; }
};

}  // namespace finale
