// The world's step that delivers HTTP outcomes (see HttpResults.h).
#include "net/HttpResults.h"

#include "net/HttpClient.h"

namespace engine {

void HttpResults::TakeInput() { HttpClient::Poll(); }

void HttpResults::Begin() {
  if (World* world = World::Current()) world->GetSystem<HttpResults>();
}

}  // namespace engine
