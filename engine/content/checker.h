#pragma once
// Checks the entries of a file set before anything is built: every key known,
// every value of its field's type, ids unique, parents and references to
// objects that exist and are of the right kind, models and bones that exist,
// no parent cycle. The first fault throws LoadError naming the file, line,
// object, component and field.
#include "engine/content/entries.h"

namespace engine::content {

class Content;

void checkEntries(Content& content, const Entries& entries);

}  // namespace engine::content
