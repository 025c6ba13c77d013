// korvane: the command-line front end. Analyses structure files from scripts and terminals.
#include <iostream>

#include "cli/batch.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(true);
  BatchRequest request;
  const int status = ParseBatchRequest(argc, argv, request, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunBatch(request);
}
