// Rendering clips on a worker thread (see ClipWorker.h).
#include "audio/ClipWorker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {
namespace {
using Job = std::packaged_task<std::vector<float>()>;

struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Job> jobs;

  void Work() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }
};

// Made on first use and never destroyed: the detached thread may still be using it at exit.
Queue& TheQueue() {
  static Queue* queue = [] {
    auto* q = new Queue;
    std::thread([q] { q->Work(); }).detach();
    return q;
  }();
  return *queue;
}
}  // namespace

std::shared_future<std::vector<float>> ClipWorker::Render(std::function<std::vector<float>()> render) {
  Job job(std::move(render));
  std::shared_future<std::vector<float>> result = job.get_future().share();
  Queue& q = TheQueue();
  {
    std::lock_guard lock(q.mutex);
    q.jobs.push_back(std::move(job));
  }
  q.ready.notify_one();
  return result;
}

}  // namespace engine
