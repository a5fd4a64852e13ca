#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class Selectable;
class Widget;

// The UI as a backend walks it. Widgets that are enabled and in active objects,
// canvas by canvas in ascending sort order (ties in creation order), each
// parent before its children and siblings in order, so later ones draw on top.
std::vector<Widget*> WidgetsInDrawOrder(const Engine& engine);
// The same into a buffer the caller keeps, so a frame need not allocate.
void WidgetsInDrawOrder(const Engine& engine, std::vector<Widget*>& out);

// The control that a press at a screen point reaches: an open drop-down's list
// when the point is on it, else the topmost raycast target under the point,
// passed up to the nearest control at or above it. Null when the point lands
// on no target or the target belongs to no control; the control may be one
// that is not interactive, which swallows the press.
Selectable* SelectableAt(const Engine& engine, const Vector2& screenPoint);

// Whether a press at the point lands on the interface at all: an open list, or
// any raycast target (a control, or a backdrop that is none), or anywhere
// while a modal layer is up. Such a press is the interface's, never the world's.
bool IsPointerOverUi(const Engine& engine, const Vector2& screenPoint);

}  // namespace engine
