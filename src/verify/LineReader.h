// verify::ReadLine: the next request line of a stream, read to its end whatever its length but
// kept only up to a limit, so a line of any size costs no more memory than the limit.
#pragma once
#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace verify {

struct RequestLine {
  std::string text;        // the line without its end ("\n" or "\r\n"); cut at the limit
  std::size_t bytes = 0;   // the line's whole length, its end not counted
  bool overLimit = false;  // longer than the limit: `text` holds only its start
};

// The next line, or none at the end of the stream. A last line without a line end counts.
std::optional<RequestLine> ReadLine(std::istream& in, std::size_t maxBytes);

}  // namespace verify
