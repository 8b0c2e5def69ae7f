/*
 * Shows hit, miss, kill and hurt feedback on screen from the frame's CombatEvents. Each kind has a
 * fade timer: onLateTick() runs the timers down, takeEvents() restarts those that something
 * happened to, and show() turns what is left into visibility and alpha. Screen elements are
 * checked before use, so a scene may leave any of them unset.
 */
#include "game/effects/combat_hud.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/combat_events.h"

LONGSHOT_REGISTER_COMPONENT(Combat_HUD) {
    type.field("Hit_Marker", &Combat_HUD::Hit_Marker)
        .field("Head_Marker", &Combat_HUD::Head_Marker)
        .field("Miss_Marker", &Combat_HUD::Miss_Marker)
        .field("Callout", &Combat_HUD::Callout)
        .field("Kill_Callout", &Combat_HUD::Kill_Callout)
        .field("Hurt_Vignette", &Combat_HUD::Hurt_Vignette)
        .field("Hurt_Direction", &Combat_HUD::Hurt_Direction)
        .field("Hurt_Marker", &Combat_HUD::Hurt_Marker)
        .field("Marker_Time", &Combat_HUD::Marker_Time)
        .field("Callout_Time", &Combat_HUD::Callout_Time)
        .field("Hurt_Time", &Combat_HUD::Hurt_Time)
        .field("Vignette_Alpha", &Combat_HUD::Vignette_Alpha);
}

namespace {
// An image faded to nothing is switched off, not just made transparent.
void setAlpha(engine::Image& image, float alpha) {
    image.color.a = alpha;
    image.gameObject().setActive(alpha > 0);
}
void setAlpha(engine::Text& text, float alpha) {
    text.color.a = alpha;
    text.gameObject().setActive(alpha > 0);
}
}  // namespace

// The events clear themselves at every frame's end and scene load: nothing
// shows until something happens.
void Combat_HUD::onLevelStart() { show(); }

// After every tick, routine and animation event of the frame, so what
// happened this frame shows this frame.
void Combat_HUD::onLateTick() {
    float dt = world().clock().unscaledDeltaTime;
    // Unscaled time keeps the fades at their normal pace in slow motion. Counting down before
    // takeEvents() gives a new marker its full time on its first frame.
    for (Fade* f : {&marker_, &miss_, &callout_, &kill_, &hurt_}) f->left = std::max(0.0f, f->left - dt);
    takeEvents();
    show();
}

void Combat_HUD::takeEvents() {
    const CombatEvents& events = world().system<CombatEvents>();
    for (const CombatEvents::Shot& shot : events.shots) {
        if (shot.where == ShotLanded::Scenery) {
            // A miss leaves a hit marker from an earlier shot running.
            miss_ = {Marker_Time, Marker_Time};
            continue;
        }
        bool head = shot.where == ShotLanded::Head;
        marker_ = {Marker_Time, Marker_Time};
        // With several hits in one frame the last decides which marker shows, while a head callout
        // started by an earlier one stays.
        headMarker_ = head;
        if (head) callout_ = {Callout_Time, Callout_Time};
        if (shot.killed) kill_ = {Callout_Time, Callout_Time};
    }
    for (engine::Vec3 from : events.hurtFrom) {
        hurt_ = {Hurt_Time, Hurt_Time};
        // When several shots hurt the player in one frame, the ring ends up pointing at the last.
        pointAt(from);
    }
}

// The ring turns so its marker sits on the side the shot came from: straight
// ahead at the top, behind at the bottom, seen from above.
void Combat_HUD::pointAt(engine::Vec3 shooter) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera || !Hurt_Direction) return;
    const engine::Transform& eye = camera->transform();
    engine::Vec3 to = shooter - eye.position();
    float ahead = engine::dot(to, eye.forward()), aside = engine::dot(to, eye.right());
    // A shooter directly to the right has ahead 0 and a positive aside, giving 90 degrees and a
    // ring rotation of -90; one straight ahead gives 0.
    float degrees = std::atan2(aside, ahead) * 180.0f / 3.14159265f;
    Hurt_Direction->setLocalEulerAngles({0, 0, -degrees});
}

void Combat_HUD::show() {
    // The two hit markers share one timer, so at most one of them is on.
    bool marked = marker_.share() > 0;
    if (Hit_Marker) Hit_Marker->setActive(marked && !headMarker_);
    if (Head_Marker) Head_Marker->setActive(marked && headMarker_);
    if (Miss_Marker) setAlpha(*Miss_Marker, 0.8f * miss_.share());
    // Doubling the share holds the callout opaque until half is left, then fades it: a share of
    // 0.25 gives alpha 0.5.
    if (Callout) setAlpha(*Callout, std::min(1.0f, 2 * callout_.share()));
    if (Kill_Callout) setAlpha(*Kill_Callout, std::min(1.0f, 2 * kill_.share()));
    if (Hurt_Vignette) setAlpha(*Hurt_Vignette, Vignette_Alpha * hurt_.share());
    // The factor 1.5 keeps this marker opaque until two thirds are left.
    if (Hurt_Marker) setAlpha(*Hurt_Marker, std::min(1.0f, 1.5f * hurt_.share()));
}
