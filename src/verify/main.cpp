// gapstrike-verify: the player service's judge of daily challenge attempts. It reads requests on
// stdin, one a line, and answers each with one line on stdout, flushed, in order, until stdin
// closes (see verify/Verifier.h and the answers in verify/Answer.h).
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "verify/CommandLine.h"
#include "verify/Limits.h"
#include "verify/LineReader.h"
#include "verify/Verifier.h"

int main(int argc, char** argv) {
  verify::Limits limits;
  if (const std::optional<int> status = verify::ParseCommandLine(argc, argv, limits)) return *status;
  std::ios::sync_with_stdio(false);  // stdin read through its own buffer
  try {
    const verify::Verifier verifier(limits);
    while (const std::optional<verify::RequestLine> line = verify::ReadLine(std::cin, limits.maxBytes))
      std::cout << verifier.Answer(*line) << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "gapstrike-verify: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
