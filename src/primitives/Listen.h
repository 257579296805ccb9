#pragma once
#include <concepts>
#include <type_traits>
#include <utility>

#include "engine/scene/Component.h"
#include "primitives/GameEvent.h"
#include "primitives/GameEventListener.h"
#include "primitives/GameEventListenerOf.h"
#include "primitives/GameEventOf.h"
#include "primitives/ResponseOf.h"

namespace driftline {

// What Listen needs to know of a channel kind.
template <class Channel>
struct ChannelTraits;

template <>
struct ChannelTraits<GameEvent> {
  using Listener = GameEventListener;
  using Response = GameResponse;
  template <class T>
  using Method = void (T::*)();
  template <class F>
  static constexpr bool accepts = std::is_invocable_v<F>;
  template <class M, class T>
  static constexpr bool acceptsMember = std::is_invocable_v<M, T*>;
};

template <class... Args>
struct ChannelTraits<GameEventOf<Args...>> {
  using Listener = GameEventListenerOf<Args...>;
  using Response = ResponseOf<Args...>;
  template <class T>
  using Method = void (T::*)(PayloadParam<Args>...);
  template <class F>
  static constexpr bool accepts = std::is_invocable_v<F, PayloadParam<Args>...>;
  template <class M, class T>
  static constexpr bool acceptsMember = std::is_invocable_v<M, T*, PayloadParam<Args>...>;
};

template <class C>
concept ChannelKind = requires {
  typename ChannelTraits<C>::Listener;
};

template <ChannelKind Channel>
using ListenerFor = typename ChannelTraits<Channel>::Listener;

// Adds to the object a listener component of the channel whose response calls the handler,
// so that the scene composition reads like the channel catalogue:
//   Listen(*gameSceneObject, catalogue.attackFishEvent, gameScene, &GameScene::AttackFish);
//   Listen(catalogue.closeAllMenusEvent, menuManager, &MenuManager::CloseAllMenus);
// The forms without an object put the listener on the handler's own object, so it stops
// listening while that object is switched off. On an active object the listener registers
// at once. Overloaded handlers resolve by the channel's payload.
template <ChannelKind Channel, class Handler>
requires(ChannelTraits<Channel>::template accepts<Handler&>) ListenerFor<Channel>
*Listen(engine::GameObject& object, Channel& channel, Handler handler) {
  typename ChannelTraits<Channel>::Response response;
  response.AddListener(std::move(handler));
  return object.AddComponent<ListenerFor<Channel>>(&channel, std::move(response));
}

// The handler's exact payload signature; also picks among overloads.
template <ChannelKind Channel, class T>
ListenerFor<Channel>* Listen(engine::GameObject& object, Channel& channel, T* target,
                             typename ChannelTraits<Channel>::template Method<T> method) {
  typename ChannelTraits<Channel>::Response response;
  response.Bind(target, method);
  return object.AddComponent<ListenerFor<Channel>>(&channel, std::move(response));
}

// Any other method callable with the payload (taking const references, returning a value).
template <ChannelKind Channel, class T, class Method>
requires(std::is_member_function_pointer_v<Method> &&
         !std::is_same_v<Method, typename ChannelTraits<Channel>::template Method<T>> &&
         ChannelTraits<Channel>::template acceptsMember<Method, T>) ListenerFor<Channel>
*Listen(engine::GameObject& object, Channel& channel, T* target, Method method) {
  typename ChannelTraits<Channel>::Response response;
  response.Bind(target, method);
  return object.AddComponent<ListenerFor<Channel>>(&channel, std::move(response));
}

template <ChannelKind Channel, std::derived_from<engine::Component> T>
ListenerFor<Channel>* Listen(Channel& channel, T* target, typename ChannelTraits<Channel>::template Method<T> method) {
  return Listen(target->gameObject(), channel, target, method);
}

template <ChannelKind Channel, std::derived_from<engine::Component> T, class Method>
requires(std::is_member_function_pointer_v<Method> &&
         !std::is_same_v<Method, typename ChannelTraits<Channel>::template Method<T>>) ListenerFor<Channel>
*Listen(Channel& channel, T* target, Method method) { return Listen(target->gameObject(), channel, target, method); }

}  // namespace driftline
