/*
 * Works out a widget's place from its object's hierarchy on each call and stores nothing, so
 * results follow any move or new parent.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Widget::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Widget::canvas() const { return RootCanvasOf(gameObject()); }

UiRect Widget::canvasRect() const { return CanvasRectOf(gameObject()); }

UiRect Widget::screenRect() const { return CanvasToScreen(canvas(), canvasRect()); }

}  // namespace engine
