// engine::ClipWorker: renders the samples of clips one after another on a thread of its own, in
// the order they were asked for, so a device that plays gets them without holding up the frames.
// The thread is never joined: a process that quits while clips are still rendering does not wait
// for them. In the browser (ClipWorkerWeb.cpp), which has no threads, a clip is rendered when it
// is first played.
#pragma once
#include <functional>
#include <future>
#include <vector>

namespace engine {

class ClipWorker {
 public:
  static std::shared_future<std::vector<float>> Render(std::function<std::vector<float>()> render);
};

}  // namespace engine
