/*
 * Lets engine tests check the order of lifecycle callbacks. Several recorders can write to one
 * log, and a test compares the joined text with the sequence it expects. Recorders hold a bare
 * pointer to the log, so it must outlive them, including their OnDestroy calls.
 */
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace enginetest {

// The calls components received, as "label:Callback" words in call order.
struct CallLog {
  std::vector<std::string> entries;

  void Add(const std::string& label, const char* call) { entries.push_back(label + ":" + call); }
  void Clear() { entries.clear(); }
  // Two entries give "A:Awake B:Awake"; an empty log gives an empty string.
  std::string Joined() const {
    std::string out;
    for (const std::string& e : entries) out += (out.empty() ? "" : " ") + e;
    return out;
  }
};

// Records every lifecycle call; optional hooks let a test act from inside a callback.
class Recorder : public engine::ComponentOf<Recorder> {
 public:
  Recorder(CallLog* callLog, std::string recorderLabel) : log(callLog), label(std::move(recorderLabel)) {}

  CallLog* log;
  std::string label;
  bool recordUpdates = true;
  bool recordLateUpdates = true;
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onDisable;
  std::function<void(Recorder&)> onDestroy;

  void Awake() override { log->Add(label, "Awake"); }
  void OnEnable() override { log->Add(label, "OnEnable"); }
  void Start() override {
    // Logged before the hook runs, so calls the hook sets off appear after this one.
    log->Add(label, "Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (recordUpdates) log->Add(label, "Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    // Clearing recordUpdates silences both kinds of update, while recordLateUpdates affects this
    // one alone.
    if (recordUpdates && recordLateUpdates) log->Add(label, "LateUpdate");
  }
  void OnDisable() override {
    log->Add(label, "OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnApplicationPause(bool paused) override { log->Add(label, paused ? "Pause" : "Resume"); }
  void OnDestroy() override {
    log->Add(label, "OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};

}  // namespace enginetest
