/*
 * Translates between the numeric values of a follower's look and their text labels. A part index
 * selects both the field and its label table; Label reads the field through Pick, while SetLabel
 * searches the table through Find and stores the position found. This works because each table is
 * indexed by enum value, so an enum and its table must change together.
 */
#include "companions/FollowerSkinModel.h"

namespace driftline {

namespace {

// A stored number may lie outside the table, so both ends are checked before indexing; a miss
// gives an empty view.
template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& labels, int32_t value) {
  return value >= 0 && static_cast<size_t>(value) < N ? labels[static_cast<size_t>(value)] : std::string_view();
}

// The position is the enum value, so the same label means different numbers per table: "Gold" is
// 12 for a body, 2 for an ear and 7 for hair.
template <size_t N>
std::optional<int32_t> Find(const std::array<std::string_view, N>& labels, std::string_view label) {
  for (size_t i = 0; i < N; ++i) {
    if (labels[i] == label) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

template <class E>
int32_t Number(E value) {
  return static_cast<int32_t>(value);
}

}  // namespace

std::string_view FollowerSkinModel::Label(size_t part) const {
  switch (part) {
    case 0: return Pick(BODY_LABELS, Number(body));
    case 1: return Pick(EAR_LABELS, Number(ear_r));
    case 2: return Pick(EAR_LABELS, Number(ear_l));
    case 3: return Pick(BODY_LABELS, Number(tail));
    case 4: return Pick(BOW_LABELS, Number(bow));
    case 5: return Pick(EYES_LABELS, Number(eyes));
    case 6: return Pick(HAIR_LABELS, Number(hair));
    default: return {};
  }
}

const std::string_view* FollowerSkinModel::Labels(size_t part, size_t& count) {
  switch (part) {
    case 0:
    case 3: count = BODY_LABELS.size(); return BODY_LABELS.data();
    case 1:
    case 2: count = EAR_LABELS.size(); return EAR_LABELS.data();
    case 4: count = BOW_LABELS.size(); return BOW_LABELS.data();
    case 5: count = EYES_LABELS.size(); return EYES_LABELS.data();
    case 6: count = HAIR_LABELS.size(); return HAIR_LABELS.data();
    default: count = 0; return nullptr;
  }
}

bool FollowerSkinModel::SetLabel(size_t part, std::string_view label) {
  std::optional<int32_t> value;
  switch (part) {
    case 0:
    case 3: value = Find(BODY_LABELS, label); break;
    case 1:
    case 2: value = Find(EAR_LABELS, label); break;
    case 4: value = Find(BOW_LABELS, label); break;
    case 5: value = Find(EYES_LABELS, label); break;
    case 6: value = Find(HAIR_LABELS, label); break;
    default: break;
  }
  // An unknown part also ends here, since the switch above left value empty. No field has been
  // written yet.
  if (!value) return false;
  switch (part) {
    case 0: body = static_cast<Body>(*value); break;
    case 1: ear_r = static_cast<Ear_R>(*value); break;
    case 2: ear_l = static_cast<Ear_L>(*value); break;
    case 3: tail = static_cast<Tail>(*value); break;
    case 4: bow = static_cast<Bow>(*value); break;
    case 5: eyes = static_cast<Eyes>(*value); break;
    // Only part 6 can reach the default, because any higher index has already returned false.
    default: hair = static_cast<Hair>(*value); break;
  }
  return true;
}

}  // namespace driftline
