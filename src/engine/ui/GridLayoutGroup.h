#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Places the children in cells of one size, row by row from the top-left corner: the
// cards of a shop or a collection screen. childAlignment places the block of cells.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  // Flexible: as many columns as fit the inner width (at least one).
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  Vector2 PreferredSize() const override;
  void ApplyLayout() override;

  // Columns used for childCount children inside the current rect.
  int ColumnCount(int childCount) const;
};

}  // namespace engine
