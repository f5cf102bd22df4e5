// Runs a fuzz target's inputs without libFuzzer: every file named, and every
// file inside every folder named.  The ordinary builds use it to replay the
// corpus under ctest (with and without the sanitizers of that build), and a
// Release build of it times inputs without the fuzzer's instrumentation.
//
//   <target>_replay [--times] [--max-ms MS] PATH...
//
// --times prints the time of each input.  --max-ms fails (exit 1) when an
// input takes MS milliseconds or more, naming every such input: CI replays
// the slowest inputs found with it in the Release build.  A failing input
// aborts, as under the fuzzer.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> Inputs(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files;
  for (const std::string& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& item : std::filesystem::recursive_directory_iterator(path)) {
        if (item.is_regular_file()) files.push_back(item.path());
      }
    } else {
      files.emplace_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  bool times = false;
  double maxMs = 0;  // no bound
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--times") {
      times = true;
    } else if (arg == "--max-ms" && i + 1 < argc) {
      maxMs = std::strtod(argv[++i], nullptr);
    } else {
      paths.emplace_back(arg);
    }
  }
  const std::vector<std::filesystem::path> files = Inputs(paths);
  if (files.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 2;
  }
  double slowest = 0;
  std::string slowestName;
  int tooSlow = 0;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (times) std::printf("%10.3f ms  %s\n", took.count(), file.c_str());
    if (maxMs > 0 && took.count() >= maxMs) {
      std::fprintf(stderr, "%s took %.3f ms, the bound is %.0f ms\n", file.c_str(), took.count(),
                   maxMs);
      ++tooSlow;
    }
    if (took.count() >= slowest) {
      slowest = took.count();
      slowestName = file.string();
    }
  }
  std::printf("replayed %zu inputs; slowest %.3f ms: %s\n", files.size(), slowest,
              slowestName.c_str());
  if (tooSlow > 0) {
    std::fprintf(stderr, "%d of %zu inputs took %.0f ms or more\n", tooSlow, files.size(), maxMs);
    return 1;
  }
  return 0;
}
