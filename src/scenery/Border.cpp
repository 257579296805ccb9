/*
 * Sizes and places a box collider one unit thick for one edge of the main camera's view. This
 * happens once, at Start, so later camera changes are not followed.
 */
#include "scenery/Border.h"

#include <fmt/format.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"

namespace driftline {

void Border::Start() {
  auto* collider = GetComponent<engine::BoxCollider2D>();
  const engine::Camera* camera = engine::Camera::main();
  if (collider == nullptr || camera == nullptr) {
    engine::Log::Warning(fmt::format("Border without {0}: {1}", collider == nullptr ? "box collider" : "main camera",
                                     gameObject().name()));
    return;
  }
  // orthographicSize is half the view height: 10 gives a height of 20 and a width of 20 * 1242 /
  // 2688, about 9.24.
  float height = 2 * camera->orthographicSize;
  float width = height * static_cast<float>(widthSize) / static_cast<float>(heightSize);
  engine::Vector3 cameraPosition = camera->transform().position();
  switch (borderType) {
    case BorderType::Top:
    case BorderType::Bottom: {
      collider->SetSize({width, 1});
      float side = borderType == BorderType::Top ? 0.5f : -0.5f;
      // The sign of side turns both terms. With height 20 and inset 0.5, Top gives 10.5 - 0.5 = 10
      // and Bottom gives -10.
      transform().SetPosition({cameraPosition.x, side * (height + collider->size().y) - side * 2 * inset, 0});
      break;
    }
    case BorderType::Left:
    case BorderType::Right: {
      collider->SetSize({1, height});
      float side = borderType == BorderType::Left ? -0.5f : 0.5f;
      transform().SetPosition({side * (width + collider->size().x) - side * 2 * inset, cameraPosition.y, 0});
      break;
    }
  }
}

}  // namespace driftline
