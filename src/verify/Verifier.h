// verify::Verifier: answers one request line. It reads and checks the request, plays its replay
// again from a fresh process state, and confirms the claim only when the re-run comes to exactly
// the claimed outcome, cleared levels, ticks and state; any failure is an answer, never an
// exception, so the process goes on to the next request.
//
//   verify::Verifier verifier(limits);
//   while (auto line = verify::ReadLine(std::cin, limits.maxBytes))
//     std::cout << verifier.Answer(*line) << std::endl;
#pragma once
#include <string>

#include "verify/Limits.h"
#include "verify/LineReader.h"

namespace verify {

class Verifier {
 public:
  // Registers the game's types: make one per process, after the assets folder is set.
  explicit Verifier(Limits limits);
  std::string Answer(const RequestLine& line) const;

 private:
  Limits _limits;
};

}  // namespace verify
