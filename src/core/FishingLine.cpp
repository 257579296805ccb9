#include "core/FishingLine.h"

#include "engine/scene/GameObject.h"

namespace driftline {

void FishingLine::OnWillRender() {
  if (lineRenderer == nullptr || endPos == nullptr) return;
  for (engine::GameObject* tip : rodTips) {
    if (tip == nullptr || !tip->activeInHierarchy()) continue;
    lineRenderer->Stretch(tip->transform().position(), endPos->transform().position());
    return;
  }
  // No active tip: the line keeps its last points.
}

}  // namespace driftline
