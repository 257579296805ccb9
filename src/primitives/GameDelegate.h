#pragma once
#include <functional>

namespace driftline {

// A parameterless action carried to where it runs later (the message dialog's confirm and
// cancel actions, a video's reward). May be empty.
using GameDelegate = std::function<void()>;

}  // namespace driftline
