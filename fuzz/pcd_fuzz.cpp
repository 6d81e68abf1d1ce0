// Fuzzes the Photo CD reader. Its files are 786,431 bytes or more, far more than a fuzzer's
// inputs, but the reader looks at few of their bytes: the signature test at the start, the
// orientation byte and the base resolution's groups. The input holds just those, and the reader's
// source lays them over a sparse file of the right size:
//   byte 0    bits 0-1: bytes cut off the file's end
//   bytes 1-6 the file's first six bytes
//   byte 7    the orientation byte
//   8 ...     image data from its offset on
// The image data ends with the input, as in a file that shrank after its size was taken: every
// input is decoded as far as it goes at the cost of its own length, not of a whole picture. The
// complete picture and its quarter turn (no index there depends on the file) are the unit tests'.
#include <algorithm>
#include <cstring>

#include "picture_fuzz.h"

namespace {

constexpr std::uint64_t kFileBytes = 196'608 + 256 * 768 * 3;
constexpr std::uint64_t kOrientation = 0x2F84B;
constexpr std::uint64_t kImage = 196'608;
constexpr std::size_t kStartBytes = 6;
constexpr std::size_t kInputHeader = 8;
constexpr std::uint8_t kFiller = 0x80;

class SparseFile final : public orv::imglib::PictureSource {
 public:
  SparseFile(const std::uint8_t* data, std::size_t size) : input_(data, size) {
    size_ = kFileBytes - (input_[0] & 3);
    data_end_ = std::min<std::uint64_t>(size_, kImage + (input_.size() - kInputHeader));
  }

  std::uint64_t size() const override { return size_; }
  bool seek(std::uint64_t position) override {
    if (position > size_) return false;
    position_ = position;
    return true;
  }
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size() && position_ < size_) {
      const std::size_t n = copy_run(buffer.subspan(done));
      if (n == 0) break;  // past the image data, which ends with the input
      done += n;
      position_ += n;
    }
    return done;
  }

 private:
  // Copies the bytes from position_ up to the next change of region; 0 past the data's end.
  std::size_t copy_run(std::span<std::uint8_t> out) {
    const std::uint64_t p = position_;
    auto fill = [&](std::uint64_t end) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), end - p));
      std::memset(out.data(), kFiller, n);
      return n;
    };
    if (p < kStartBytes) {
      const std::size_t n = std::min<std::size_t>(out.size(), kStartBytes - p);
      std::memcpy(out.data(), input_.data() + 1 + p, n);
      return n;
    }
    if (p < kOrientation) return fill(kOrientation);
    if (p == kOrientation) {
      out[0] = input_[7];
      return 1;
    }
    if (p < kImage) return fill(kImage);
    if (p >= data_end_) return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), data_end_ - p));
    std::memcpy(out.data(), input_.data() + kInputHeader + (p - kImage), n);
    return n;
  }

  orv::imglib::Bytes input_;
  std::uint64_t size_ = 0;
  std::uint64_t data_end_ = 0;
  std::uint64_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kInputHeader) return 0;
  SparseFile file(data, size);
  return orv::imglib::fuzz::run_reader(&orv::imglib::read_pcd, file, orv::imglib::fuzz::kPhotoCdPixelLimit);
}
