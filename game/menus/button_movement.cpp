/*
 * Plays one cycle as six tweens, each started when the one before completes, then schedules the
 * next cycle by its registered name, so that string and the op must match.
 */
#include "game/menus/button_movement.h"

#include <functional>

#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"

LONGSHOT_REGISTER_COMPONENT(ButtonMovement) {
    type.field("Move_At_Level_Start", &ButtonMovement::Move_At_Level_Start).op("OnMoveAxis", &ButtonMovement::OnMoveAxis);
}

namespace {
// Six legs of 0.5 s plus the rest make a cycle of 3.5 s; ShowButton is hidden for the three
// vertical legs, 1.5 s.
constexpr float kLegTime = 0.5f;
constexpr float kRestTime = 0.5f;

engine::Tween legX(engine::Transform& t, float x) {
    return engine::Tweens::moveLocalX(t, x, kLegTime).ease(engine::Ease::Linear);
}
engine::Tween legY(engine::Transform& t, float y) {
    return engine::Tweens::moveLocalY(t, y, kLegTime).ease(engine::Ease::Linear);
}
}  // namespace

void ButtonMovement::onLevelStart() {
    if (Move_At_Level_Start) OnMoveAxis();
}

// The tweens live on this object, so the chain ends silently with it.
void ButtonMovement::OnMoveAxis() {
    // t refers to the transform itself, not to a local, so the callbacks can still use it after
    // this method has returned.
    engine::Transform& t = transform();
    legX(t, -35).onComplete([this, &t] {
        legX(t, 35).onComplete([this, &t] {
            legX(t, 0).onComplete([this, &t] {
                GameManager::Instance->ShowButton->setActive(false);
                legY(t, 65).onComplete([this, &t] {
                    legY(t, 135).onComplete([this, &t] {
                        legY(t, 100).onComplete([this] {
                            GameManager::Instance->ShowButton->setActive(true);
                            schedule("OnMoveAxis", kRestTime);
                        });
                    });
                });
            });
        });
    });
}
