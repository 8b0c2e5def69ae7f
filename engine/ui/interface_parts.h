#pragma once
// The interface components of one object, found in one pass over its
// components. Layout runs over every element every frame, and asking an object
// for each kind in turn cost most of it; the kinds a component type carries
// are worked out once per type.
namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;

struct UiParts {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

// The first component of each kind, enabled or not.
UiParts uiPartsOf(const GameObject& object);

}  // namespace engine
