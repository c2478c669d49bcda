// Replays inputs through a fuzz target without the fuzzer: each file named on the command line, and each file in
// each folder named (in name order), is read whole and handed to the target's LLVMFuzzerTestOneInput, after its
// LLVMFuzzerInitialize when it has one. A folder is listed when the replay runs, so a file just added to it is
// replayed too; its README.md, which says what the folder holds, is no input. A check of the target that fails
// aborts the run as it would the fuzzer's; the test run replays every target over its seeds and its kept
// regressions this way, so that a target that no longer agrees with the code fails there and not first in a fuzz
// run.
//
// Usage: <target>_replay <file or folder>...   Exits with 1 when it was given no input or cannot read one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files named, a folder standing for the files in it; false when a name is neither.
bool CollectInputs(const char* name, std::vector<std::filesystem::path>& inputs) {
  std::error_code code;
  const std::filesystem::path path(name);
  if (std::filesystem::is_regular_file(path, code)) {
    inputs.push_back(path);
    return true;
  }
  if (!std::filesystem::is_directory(path, code)) return false;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(path, code)) {
    if (entry.is_regular_file(code) && entry.path().filename() != "README.md") found.push_back(entry.path());
  }
  if (code) return false;
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool ReadWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs to replay\n", argv[0]);
    return 1;
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<uint8_t> bytes;
  for (const std::filesystem::path& input : inputs) {
    if (!ReadWhole(input, bytes)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
      return 1;
    }
    // Named before it runs, so that an input that aborts the run is known. The target gets a copy of exactly
    // the input's size, so that the address checker sees a read past its end.
    std::fprintf(stderr, "%s\n", input.c_str());
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
  }
  std::printf("%s: replayed %zu inputs\n", argv[0], inputs.size());
  return 0;
}
