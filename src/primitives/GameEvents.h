/*
 * Names the instantiations of the three channel templates, one trio per payload. A raise on a
 * channel walks its registered listeners from the last to the first, and each passes the payload
 * to its response. The names are aliases, not new types, so two with the same argument list would
 * be interchangeable. Argument order counts: IntLongGameEvent and LongIntGameEvent are unrelated
 * types, and a listener of one cannot be given a channel of the other. PayloadParam sets how
 * arguments travel: StringIntGameEvent raises with a const std::string& and an int by value, so a
 * handler that keeps the text must copy it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Transform.h"
#include "engine/scene/Vector.h"
#include "primitives/AudioSO.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvent.h"
#include "primitives/GameEventListener.h"
#include "primitives/GameEventListenerOf.h"
#include "primitives/GameEventOf.h"
#include "primitives/MessageMenuData.h"
#include "primitives/ResponseOf.h"

namespace engine {
// A declaration is enough here because ParticleEffect is only a pointer: PayloadParam asks for the
// size and copyability of the pointer, not of the object, and so passes it by value. Code that
// reads the object through it needs the full definition. The channels neither own nor copy the
// object, so it has to stay alive for as long as a handler uses the pointer. The const applies to
// the object pointed at, which keeps handlers from changing the shared template through this
// payload.
class GameObject;
}

namespace driftline {

// A particle effect template: the scene object that the effects manager copies from its pool.
using ParticleEffect = const engine::GameObject*;

// Every channel kind of the game, each as channel, listener and response, named after its
// payload types in order. The parameterless kind is GameEvent / GameEventListener.
using AudioSOGameEvent = GameEventOf<const AudioSO*>;
using AudioSOGameEventListener = GameEventListenerOf<const AudioSO*>;
using AudioSOResponse = ResponseOf<const AudioSO*>;

using BigDoubleGameEvent = GameEventOf<BigDouble>;
using BigDoubleGameEventListener = GameEventListenerOf<BigDouble>;
using BigDoubleResponse = ResponseOf<BigDouble>;

using BoolGameEvent = GameEventOf<bool>;
using BoolGameEventListener = GameEventListenerOf<bool>;
using BoolResponse = ResponseOf<bool>;

using BoolBoolGameEvent = GameEventOf<bool, bool>;
using BoolBoolGameEventListener = GameEventListenerOf<bool, bool>;
using BoolBoolResponse = ResponseOf<bool, bool>;

using FloatGameEvent = GameEventOf<float>;
using FloatGameEventListener = GameEventListenerOf<float>;
using FloatResponse = ResponseOf<float>;

using IntGameEvent = GameEventOf<std::int32_t>;
using IntGameEventListener = GameEventListenerOf<std::int32_t>;
using IntResponse = ResponseOf<std::int32_t>;

using IntIntGameEvent = GameEventOf<std::int32_t, std::int32_t>;
using IntIntGameEventListener = GameEventListenerOf<std::int32_t, std::int32_t>;
using IntIntResponse = ResponseOf<std::int32_t, std::int32_t>;

using IntLongGameEvent = GameEventOf<std::int32_t, std::int64_t>;
using IntLongGameEventListener = GameEventListenerOf<std::int32_t, std::int64_t>;
using IntLongResponse = ResponseOf<std::int32_t, std::int64_t>;

using LongGameEvent = GameEventOf<std::int64_t>;
using LongGameEventListener = GameEventListenerOf<std::int64_t>;
using LongResponse = ResponseOf<std::int64_t>;

using LongBoolGameEvent = GameEventOf<std::int64_t, bool>;
using LongBoolGameEventListener = GameEventListenerOf<std::int64_t, bool>;
using LongBoolResponse = ResponseOf<std::int64_t, bool>;

using LongFloatGameEvent = GameEventOf<std::int64_t, float>;
using LongFloatGameEventListener = GameEventListenerOf<std::int64_t, float>;
using LongFloatResponse = ResponseOf<std::int64_t, float>;

using LongIntGameEvent = GameEventOf<std::int64_t, std::int32_t>;
using LongIntGameEventListener = GameEventListenerOf<std::int64_t, std::int32_t>;
using LongIntResponse = ResponseOf<std::int64_t, std::int32_t>;

using LongIntIntGameEvent = GameEventOf<std::int64_t, std::int32_t, std::int32_t>;
using LongIntIntGameEventListener = GameEventListenerOf<std::int64_t, std::int32_t, std::int32_t>;
using LongIntIntResponse = ResponseOf<std::int64_t, std::int32_t, std::int32_t>;

using ParticleEffectGameEvent = GameEventOf<ParticleEffect>;
using ParticleEffectGameEventListener = GameEventListenerOf<ParticleEffect>;
using ParticleEffectResponse = ResponseOf<ParticleEffect>;

using ParticleEffectVector3GameEvent = GameEventOf<ParticleEffect, engine::Vector3, engine::Transform*>;
using ParticleEffectVector3GameEventListener = GameEventListenerOf<ParticleEffect, engine::Vector3, engine::Transform*>;
using ParticleEffectVector3Response = ResponseOf<ParticleEffect, engine::Vector3, engine::Transform*>;

using StringGameEvent = GameEventOf<std::string>;
using StringGameEventListener = GameEventListenerOf<std::string>;
using StringResponse = ResponseOf<std::string>;

using StringIntGameEvent = GameEventOf<std::string, std::int32_t>;
using StringIntGameEventListener = GameEventListenerOf<std::string, std::int32_t>;
using StringIntResponse = ResponseOf<std::string, std::int32_t>;

using StringIntIntIntGameEvent = GameEventOf<std::string, std::int32_t, std::int32_t, std::int32_t>;
using StringIntIntIntGameEventListener = GameEventListenerOf<std::string, std::int32_t, std::int32_t, std::int32_t>;
using StringIntIntIntResponse = ResponseOf<std::string, std::int32_t, std::int32_t, std::int32_t>;

using StringLongGameEvent = GameEventOf<std::string, std::int64_t>;
using StringLongGameEventListener = GameEventListenerOf<std::string, std::int64_t>;
using StringLongResponse = ResponseOf<std::string, std::int64_t>;

using StringMessageMenuDataGameEvent = GameEventOf<std::string, MessageMenuData>;
using StringMessageMenuDataGameEventListener = GameEventListenerOf<std::string, MessageMenuData>;
using StringMessageMenuDataResponse = ResponseOf<std::string, MessageMenuData>;

using StringStringGameEvent = GameEventOf<std::string, std::string>;
using StringStringGameEventListener = GameEventListenerOf<std::string, std::string>;
using StringStringResponse = ResponseOf<std::string, std::string>;

using StringStringStringGameEvent = GameEventOf<std::string, std::string, std::string>;
using StringStringStringGameEventListener = GameEventListenerOf<std::string, std::string, std::string>;
using StringStringStringResponse = ResponseOf<std::string, std::string, std::string>;

using StringStringStringStringGameEvent = GameEventOf<std::string, std::string, std::string, std::string>;
using StringStringStringStringGameEventListener =
    GameEventListenerOf<std::string, std::string, std::string, std::string>;
using StringStringStringStringResponse = ResponseOf<std::string, std::string, std::string, std::string>;

using Vector2BoolIntGameEvent = GameEventOf<engine::Vector2, bool, std::int32_t>;
using Vector2BoolIntGameEventListener = GameEventListenerOf<engine::Vector2, bool, std::int32_t>;
using Vector2BoolIntResponse = ResponseOf<engine::Vector2, bool, std::int32_t>;

using Vector2IntGameEvent = GameEventOf<engine::Vector2, std::int32_t>;
using Vector2IntGameEventListener = GameEventListenerOf<engine::Vector2, std::int32_t>;
using Vector2IntResponse = ResponseOf<engine::Vector2, std::int32_t>;

}  // namespace driftline
