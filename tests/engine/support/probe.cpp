/*
 * Registers Probe's fields and three of its operations under string names, so that the engine can
 * reach them by name through its component registry.
 */
#include "support/probe.h"

#include "engine/scene/registry.h"

using enginetest::Probe;

LONGSHOT_REGISTER_COMPONENT(Probe) {
    type.field("Count", &Probe::Count)
        .field("Speed", &Probe::Speed)
        .field("Label", &Probe::Label)
        .field("Target", &Probe::Target)
        .field("Partner", &Probe::Partner)
        .field("Items", &Probe::Items)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add)
        .op("UseTarget", &Probe::UseTarget);
}
