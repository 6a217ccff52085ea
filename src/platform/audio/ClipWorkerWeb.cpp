// Rendering clips in the browser (see ClipWorker.h): the page has no threads, so a clip is
// rendered on the main thread the first time it is played.
#include <functional>
#include <future>
#include <utility>
#include <vector>

#include "audio/ClipWorker.h"

namespace engine {

std::shared_future<std::vector<float>> ClipWorker::Render(std::function<std::vector<float>()> render) {
  return std::async(std::launch::deferred, std::move(render)).share();
}

}  // namespace engine
