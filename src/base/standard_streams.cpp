#include "base/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace korvane {

namespace {

// What failed on the stream (the C++ one over the C one), or empty.
std::string Failure(std::ostream& stream, std::FILE* file, const char* name) {
  errno = 0;
  stream.flush();
  const bool flushed = std::fflush(file) == 0;
  const int error = errno;
  if (flushed && stream.good() && std::ferror(file) == 0) return std::string();
  return std::string(name) + ": " + (error != 0 ? std::strerror(error) : "not all of it could be written");
}

}  // namespace

std::string StandardStreamFailure() {
  const std::string output = Failure(std::cout, stdout, "standard output");
  if (!output.empty()) return output;
  return Failure(std::cerr, stderr, "standard error");
}

}  // namespace korvane
