/*
 * Both functions return at once and touch no file.
 */
#include "post/group_delay.h"

// Not yet implemented.
void ComputeGroupDelay(const std::string&, const std::string&) {}
void WriteEmptyGroupDelayFile(const std::string&) {}
