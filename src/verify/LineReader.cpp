// Reading a request line within a limit (see LineReader.h).
#include "verify/LineReader.h"

#include <streambuf>

namespace verify {

std::optional<RequestLine> ReadLine(std::istream& in, std::size_t maxBytes) {
  std::streambuf* source = in.rdbuf();
  RequestLine line;
  bool any = false;
  for (int c = source->sbumpc(); c != std::streambuf::traits_type::eof(); c = source->sbumpc()) {
    any = true;
    if (c == '\n') break;
    ++line.bytes;
    if (line.text.size() <= maxBytes) line.text.push_back(static_cast<char>(c));  // one past: "\r" may end it
  }
  if (!any) return std::nullopt;
  if (!line.text.empty() && line.text.back() == '\r' && line.bytes == line.text.size()) {
    line.text.pop_back();
    --line.bytes;
  }
  line.overLimit = line.bytes > maxBytes;
  if (line.overLimit) line.text.resize(maxBytes);
  return line;
}

}  // namespace verify
