// Start-up of tgdelta against the bare window with the same controls: time from exec to the
// first paint of the window, and peak resident memory. The two programs run interleaved, each
// with TGDELTA_STARTUP_PROBE set; medians and their ratio are printed.
// Usage (on an X server, e.g. under xvfb-run): startup_bench TGDELTA BARE_WINDOW [RUNS]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double ms;
  long rssKb;
};

bool RunOnce(const char* program, Sample& out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  char* argv[] = {const_cast<char*>(program), nullptr};
  setenv("TGDELTA_STARTUP_PROBE", "1", 1);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return false;
  }
  std::string line;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
  const auto painted = std::chrono::steady_clock::now();
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long rss = 0;
  if (std::sscanf(line.c_str(), "painted %ld", &rss) != 1) return false;
  out = {std::chrono::duration<double, std::milli>(painted - start).count(), rss};
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TGDELTA BARE_WINDOW [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
  std::vector<double> appMs, bareMs, appRss, bareRss;
  for (int i = 0; i < runs; ++i) {
    Sample a, b;
    if (!RunOnce(argv[1], a) || !RunOnce(argv[2], b)) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    appMs.push_back(a.ms);
    appRss.push_back(static_cast<double>(a.rssKb));
    bareMs.push_back(b.ms);
    bareRss.push_back(static_cast<double>(b.rssKb));
  }
  const double am = Median(appMs), bm = Median(bareMs);
  const double ar = Median(appRss), br = Median(bareRss);
  std::printf("runs: %d each, interleaved\n", runs);
  std::printf("time to first paint, median: tgdelta %.1f ms, bare window %.1f ms, ratio %.3f\n", am,
              bm, am / bm);
  std::printf("peak RSS, median:           tgdelta %.0f KiB, bare window %.0f KiB, ratio %.3f\n",
              ar, br, ar / br);
  return 0;
}
