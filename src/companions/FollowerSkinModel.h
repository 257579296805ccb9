#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace driftline {

// The look of a follower kind: one label per body part. Stored by number; the value names
// are the sprite labels the actors dress themselves with.
enum class Body : int32_t {
  Red = 0,
  Yellow = 1,
  Green = 2,
  Light_Blue = 3,
  Blue = 4,
  Pink = 5,
  Grey = 6,
  Coral = 7,
  Fire = 8,
  Water = 9,
  Rainbow = 10,
  Pearl = 11,
  Gold = 12,
  Sakura = 13,
  G_Pink = 14,
  G_Light_Pink = 15,
  G_Purple = 16,
  G_Blue = 17,
  G_Yellow = 18,
  G_White = 19,
  G_Grey = 20,
  Cat = 21,
  Rabbit = 22,
  Dog = 23,
  Bear = 24,
  Rat = 25,
  Sheep = 26,
  Tiger = 27,
  Alpaca_Brown = 28,
  Alpaca_LBrown = 29,
  Alpaca_White = 30,
  Alpaca_BrownSpot = 31,
  Alpaca_BlackSpot = 32,
  Alpaca_DBrown = 33,
  Alpaca_Gold = 34,
};
using Tail = Body;  // the same list

enum class Ear_R : int32_t {
  Normal = 0,
  Fire = 1,
  Gold = 2,
  Cat = 3,
  Rabbit = 4,
  Dog = 5,
  Bear = 6,
  Rat = 7,
  Sheep = 8,
  Tiger = 9
};
using Ear_L = Ear_R;  // the same list

enum class Bow : int32_t {
  Empty = 0,
  G_Pink = 1,
  G_Light_Pink = 2,
  G_Purple = 3,
  G_Blue = 4,
  G_Yellow = 5,
  G_White = 6,
  G_Grey = 7,
};

enum class Eyes : int32_t { Eyes_Original = 0, Eyes_Girl = 1, Eyes_Slant = 2 };

enum class Hair : int32_t {
  Empty = 0,
  Brown = 1,
  LBrown = 2,
  White = 3,
  BrownSpot = 4,
  BlackSpot = 5,
  DBrown = 6,
  Gold = 7
};

// The value names of each list, index = value.
inline constexpr std::array<std::string_view, 35> BODY_LABELS = {"Red",
                                                                 "Yellow",
                                                                 "Green",
                                                                 "Light_Blue",
                                                                 "Blue",
                                                                 "Pink",
                                                                 "Grey",
                                                                 "Coral",
                                                                 "Fire",
                                                                 "Water",
                                                                 "Rainbow",
                                                                 "Pearl",
                                                                 "Gold",
                                                                 "Sakura",
                                                                 "G_Pink",
                                                                 "G_Light_Pink",
                                                                 "G_Purple",
                                                                 "G_Blue",
                                                                 "G_Yellow",
                                                                 "G_White",
                                                                 "G_Grey",
                                                                 "Cat",
                                                                 "Rabbit",
                                                                 "Dog",
                                                                 "Bear",
                                                                 "Rat",
                                                                 "Sheep",
                                                                 "Tiger",
                                                                 "Alpaca_Brown",
                                                                 "Alpaca_LBrown",
                                                                 "Alpaca_White",
                                                                 "Alpaca_BrownSpot",
                                                                 "Alpaca_BlackSpot",
                                                                 "Alpaca_DBrown",
                                                                 "Alpaca_Gold"};
inline constexpr std::array<std::string_view, 10> EAR_LABELS = {"Normal", "Fire", "Gold", "Cat",   "Rabbit",
                                                                "Dog",    "Bear", "Rat",  "Sheep", "Tiger"};
inline constexpr std::array<std::string_view, 8> BOW_LABELS = {"Empty",  "G_Pink",   "G_Light_Pink", "G_Purple",
                                                               "G_Blue", "G_Yellow", "G_White",      "G_Grey"};
inline constexpr std::array<std::string_view, 3> EYES_LABELS = {"Eyes_Original", "Eyes_Girl", "Eyes_Slant"};
inline constexpr std::array<std::string_view, 8> HAIR_LABELS = {"Empty",     "Brown",     "LBrown", "White",
                                                                "BrownSpot", "BlackSpot", "DBrown", "Gold"};

// The seven parts, in the record's order: the field names, which are also the skin map's
// part names and (in any case) the sprite categories.
inline constexpr std::array<std::string_view, 7> FOLLOWER_SKIN_PARTS = {"body", "ear_r", "ear_l", "tail",
                                                                        "bow",  "eyes",  "hair"};

struct FollowerSkinModel {
  Body body = Body::Red;
  Ear_R ear_r = Ear_R::Normal;
  Ear_L ear_l = Ear_L::Normal;
  Tail tail = Tail::Red;
  Bow bow = Bow::Empty;
  Eyes eyes = Eyes::Eyes_Original;
  Hair hair = Hair::Empty;

  bool operator==(const FollowerSkinModel&) const = default;

  // The label of a part by its index in FOLLOWER_SKIN_PARTS; "" for a value outside its list.
  std::string_view Label(size_t part) const;
  // The list of labels a part takes; empty for an index outside FOLLOWER_SKIN_PARTS.
  static const std::string_view* Labels(size_t part, size_t& count);
  // Sets a part from its label; false (and nothing changed) for a label not in its list.
  bool SetLabel(size_t part, std::string_view label);
};

}  // namespace driftline
