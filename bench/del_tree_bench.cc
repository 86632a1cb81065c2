// Removing the trees a scan removes at its end (TEMP and the like) as the
// malware and the users leave them: a chain of folders thousands deep, and
// one wide folder of many files and sub-folders. Each run builds its tree
// afresh (not timed) on a temporary folder mapped as drive E:. Where the
// temporary folder lies matters: a disk that discards each freed block at
// once makes every folder removal wait for it (TMPDIR=/dev/shm leaves that
// out).
//
//   drivemend_bench --benchmark_filter=DelTree

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "drivemend/core/del_tree.h"
#include "drivemend/platform/host_platform.h"

namespace {

namespace fsys = std::filesystem;

class BenchDrive {
 public:
  BenchDrive() {
    std::string pattern = (fsys::temp_directory_path() / "drivemend-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_root = pattern;
    fsys::create_directories(m_root / "drive");
    fsys::create_directories(m_root / "home");
    drivemend::PlatformOptions options;
    options.driveTable = "E=" + (m_root / "drive").string() + ",removable";
    options.home = (m_root / "home").string();
    options.codePage = "windows-1256";
    drivemend::HostPlatformOrError made = drivemend::HostPlatform::create(options);
    if (!made) std::abort();
    m_platform = std::move(made.platform);
  }
  ~BenchDrive() {
    std::error_code ignored;
    fsys::remove_all(m_root, ignored);
  }
  drivemend::FileSystem& fs() { return m_platform->platform().fs; }
  int openDrive() const { return ::open((m_root / "drive").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

 private:
  fsys::path m_root;
  std::unique_ptr<drivemend::HostPlatform> m_platform;
};

void touch(int dirFd, const char* name) {
  const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  ::close(fd);
}

// TEMP\a\a\...\a, one file at every level. Built with descriptors, since
// the host path soon outgrows what one path may hold.
void buildDeepTree(int driveFd, int depth) {
  if (::mkdirat(driveFd, "TEMP", 0777) != 0) std::abort();
  int dir = ::openat(driveFd, "TEMP", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && dir >= 0; ++level) {
    touch(dir, "f.tmp");
    if (::mkdirat(dir, "a", 0777) != 0) std::abort();
    const int next = ::openat(dir, "a", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) std::abort();
  ::close(dir);
}

// TEMP with folders sub-folders of files files each.
void buildWideTree(int driveFd, int folders, int files) {
  if (::mkdirat(driveFd, "TEMP", 0777) != 0) std::abort();
  const int temp = ::openat(driveFd, "TEMP", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int f = 0; f < folders; ++f) {
    const std::string name = "folder" + std::to_string(f);
    if (::mkdirat(temp, name.c_str(), 0777) != 0) std::abort();
    const int sub = ::openat(temp, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < files; ++i) touch(sub, ("file" + std::to_string(i) + ".dat").c_str());
    ::close(sub);
    touch(temp, (name + ".tmp").c_str());
  }
  ::close(temp);
}

void BM_DelTreeDeep(benchmark::State& state) {
  BenchDrive drive;
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const int driveFd = drive.openDrive();
    buildDeepTree(driveFd, depth);
    state.ResumeTiming();
    const int result = drivemend::DelTree(drive.fs(), "E:\\TEMP");
    state.PauseTiming();
    struct stat st {};
    if (result != 0 || ::fstatat(driveFd, "TEMP", &st, AT_SYMLINK_NOFOLLOW) == 0) {
      state.SkipWithError("the tree was not removed");
    }
    ::close(driveFd);
    state.ResumeTiming();
  }
  state.counters["folders"] = static_cast<double>(depth);
}
BENCHMARK(BM_DelTreeDeep)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DelTreeDeep)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DelTreeWide(benchmark::State& state) {
  BenchDrive drive;
  const int folders = static_cast<int>(state.range(0));
  const int files = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    const int driveFd = drive.openDrive();
    buildWideTree(driveFd, folders, files);
    state.ResumeTiming();
    const int result = drivemend::DelTree(drive.fs(), "E:\\TEMP");
    state.PauseTiming();
    struct stat st {};
    if (result != 0 || ::fstatat(driveFd, "TEMP", &st, AT_SYMLINK_NOFOLLOW) == 0) {
      state.SkipWithError("the tree was not removed");
    }
    ::close(driveFd);
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(folders * (files + 2));
}
BENCHMARK(BM_DelTreeWide)->Args({100, 100})->Args({1, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
