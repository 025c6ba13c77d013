/*
 * Keeps a response's points readable by index, either from the caller's memory or from a temporary
 * file. Appended points gather in a buffer that goes to the file one block at a time, and Flush
 * must write out the rest before they can be read. A reader on top fetches whole blocks, so that
 * stepping through neighbouring points seldom reaches the store.
 */
#include "formats/point_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <type_traits>

namespace korvane {

namespace {

static_assert(std::is_trivially_copyable_v<PointResult>, "points are stored as their bytes");

// Points per block of the temporary file and of a reader.
constexpr std::size_t kBlockPoints = 1024;

// A temporary file in folder, already removed from it; -1 when none can be made there.
int TemporaryIn(const std::filesystem::path& folder) {
  std::string name = (folder / ".korvane-points-XXXXXX").string();
  const int descriptor = mkstemp(name.data());
  // The file lives on without a name until its descriptor is closed, so it goes away even if the
  // process dies.
  if (descriptor >= 0) unlink(name.c_str());
  return descriptor;
}

bool WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    // write may take only part of the data, so the loop goes on from where it stopped.
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool HeldPoints::Read(std::size_t first, std::size_t count, PointResult* out) const {
  // Subtracting instead of adding first and count avoids overflow for a huge count.
  if (first > points_.size() || count > points_.size() - first) return false;
  std::copy_n(points_.begin() + static_cast<std::ptrdiff_t>(first), count, out);
  return true;
}

SpilledPoints::SpilledPoints(const std::string& besidePath) {
  std::filesystem::path folder = std::filesystem::path(besidePath).parent_path();
  if (folder.empty()) folder = ".";
  descriptor_ = TemporaryIn(folder);
  if (descriptor_ < 0) {
    std::error_code error;
    const std::filesystem::path system = std::filesystem::temp_directory_path(error);
    if (!error) descriptor_ = TemporaryIn(system);
  }
  failed_ = descriptor_ < 0;
  pending_.reserve(kBlockPoints);
}

SpilledPoints::~SpilledPoints() {
  if (descriptor_ >= 0) close(descriptor_);
}

void SpilledPoints::Append(const PointResult& point) {
  pending_.push_back(point);
  ++count_;
  if (pending_.size() == kBlockPoints) Flush();
}

bool SpilledPoints::Flush() {
  if (!failed_ && !pending_.empty()) {
    failed_ = !WriteAll(descriptor_, reinterpret_cast<const char*>(pending_.data()),
                        pending_.size() * sizeof(PointResult));
  }
  // The buffer is emptied after a failure too, so memory stays bounded while further points are
  // appended; failed_ stays set and later reads are refused.
  pending_.clear();
  return !failed_;
}

bool SpilledPoints::Read(std::size_t first, std::size_t count, PointResult* out) const {
  // Buffered points are not in the file yet, so reading is refused until Flush has run.
  if (failed_ || !pending_.empty() || first > count_ || count > count_ - first) return false;
  char* data = reinterpret_cast<char*>(out);
  std::size_t size = count * sizeof(PointResult);
  auto offset = static_cast<off_t>(first * sizeof(PointResult));
  while (size > 0) {
    const ssize_t got = pread(descriptor_, data, size, offset);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ends before the points asked for, which is a failure as well.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

const PointResult* PointReader::At(std::size_t i, bool backward) {
  if (failed_) return nullptr;
  if (i < blockStart_ || i >= blockStart_ + block_.size()) {
    const std::size_t total = store_.size();
    // Backward, the block ends at i: for i = 5000 it holds points 3977 to 5000. For i = 100 it
    // starts at 0 and may reach beyond i.
    const std::size_t start = backward ? (i + 1 > kBlockPoints ? i + 1 - kBlockPoints : 0) : i;
    const std::size_t count = std::min(kBlockPoints, total - start);
    block_.resize(count);
    blockStart_ = start;
    if (!store_.Read(start, count, block_.data())) {
      failed_ = true;
      block_.clear();
      return nullptr;
    }
  }
  // The pointer is good only until a later call loads another block.
  return &block_[i - blockStart_];
}

}  // namespace korvane
