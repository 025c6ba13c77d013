#pragma once

#include <string>

// True when the two paths name the same file (or would, once created).
bool SamePath(const std::string& a, const std::string& b);
