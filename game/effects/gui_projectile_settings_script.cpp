/*
 * Two sliders are read on every GUI pass and written straight to the scripts on the shooter and
 * projectile objects. Values set on those scripts elsewhere therefore last only until the next
 * pass.
 */
#include "game/effects/gui_projectile_settings_script.h"

#include <cmath>

#include "engine/scene/registry.h"
#include "engine/ui/debug_gui.h"
#include "game/effects/projectile_script.h"
#include "game/effects/projectile_shooter_script.h"
#include "game/effects/required.h"

LONGSHOT_REGISTER_COMPONENT(GUIProjectileSettingsScript) {
    type.field("Projectile", &GUIProjectileSettingsScript::Projectile)
        .field("Damage", &GUIProjectileSettingsScript::Damage)
        .field("ProjectileShooter", &GUIProjectileSettingsScript::ProjectileShooter)
        .field("Rate", &GUIProjectileSettingsScript::Rate);
}

void GUIProjectileSettingsScript::onGui() {
    namespace Gui = engine::Gui;
    float W = float(Gui::screenWidth());
    Gui::box({W - 150, 90, 140, 140}, "");
    Gui::label({W - 140, 100, 500, 500}, "Projectile Settings");

    Gui::label({W - 140, 140, 500, 500}, "Rate of Fire");
    // Moving right fires faster.
    Rate = Gui::horizontalSlider({W - 130, 160, 100, 25}, Rate, 0.75f, 0.05f);
    effects::required<ProjectileShooterScript>(*ProjectileShooter).Rate = Rate;

    Gui::label({W - 140, 180, 500, 500}, "Damage | Heal");
    // The field keeps the unrounded value so the slider does not jump; only the copy handed on is
    // rounded. 2.5 becomes 2 and 3.5 becomes 4, while -0.3 becomes a negative zero, which
    // `HPScript::amountText` shows as "0".
    Damage = Gui::horizontalSlider({W - 130, 200, 100, 25}, Damage, -10, 10);
    // Whole amounts only; halves go to the even neighbour (the default rounding mode).
    effects::required<ProjectileScript>(*Projectile).Damage = std::nearbyint(Damage);
}
