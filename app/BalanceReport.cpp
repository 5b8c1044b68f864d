/*
 * Turns a list of runs into a table, a text summary and a picture, and reads the table back.
 * WriteFolder ties the steps together: it clears old files, writes runs.csv, has DrawPlots feed a
 * script to gnuplot, then prints the summary. The summary and the plots both count runs with
 * Tally, while WriteCsv and ReadCsv share one header and one set of outcome names. The `runs` list
 * is the only state, and ReadCsv alone changes it.
 */
#include "BalanceReport.h"

#include "BalanceShard.h"
#include "BalanceSpawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <type_traits>

namespace bv::app {
namespace {

// The runs of a band of levels, counted.
struct Tally {
  int runs = 0, won = 0, fell = 0, obstacle = 0, stalled = 0, revives = 0;
  long cheese = 0;
  int cheeseMin = 0, cheeseMax = 0;
  void Add(const BalanceRun& r) {
    // The first run sets both bounds, since the initial 0 would otherwise pass for a lowest count.
    // This relies on `runs` being raised only afterwards.
    cheeseMin = runs == 0 ? r.cheese : std::min(cheeseMin, r.cheese);
    cheeseMax = runs == 0 ? r.cheese : std::max(cheeseMax, r.cheese);
    ++runs;
    won += r.outcome == BalanceRun::Outcome::Won;
    fell += r.outcome == BalanceRun::Outcome::Fell;
    obstacle += r.outcome == BalanceRun::Outcome::Obstacle;
    stalled += r.outcome == BalanceRun::Outcome::Stalled;
    revives += r.reviveOffered;
    cheese += r.cheese;
  }
  // An empty tally gives 0 instead of dividing by zero.
  double Percent(int n) const { return runs ? 100.0 * n / runs : 0; }
  double MeanCheese() const { return runs ? static_cast<double>(cheese) / runs : 0; }
};

// The map keeps levels in ascending order, which the bands and the plot's axis rely on; a level
// without runs has no entry.
std::map<int, Tally> ByLevel(const std::vector<BalanceRun>& runs) {
  std::map<int, Tally> levels;
  for (const BalanceRun& r : runs) levels[r.level].Add(r);
  return levels;
}

// WriteCsv's columns and the cell numbers in ReadCsv follow this order, and ReadCsv wants this
// exact line, so the three change together.
constexpr const char* kCsvHeader = "level,seed,outcome,seconds,cheese,powerups,revive_offered";
// ReadCsv looks an outcome up by comparing names over this list; a name that none of these yields
// makes the row refused.
constexpr BalanceRun::Outcome kOutcomes[] = {BalanceRun::Outcome::Won, BalanceRun::Outcome::Fell,
                                             BalanceRun::Outcome::Obstacle, BalanceRun::Outcome::Stalled};

// A whole cell as a number, nothing before or after it.
template <class T>
bool Number(const std::string& cell, T& out) {
  const char* end = cell.data() + cell.size();
  if constexpr (std::is_floating_point_v<T>) {
    // libc++ has no from_chars for floating point; the game never sets a locale, so strtod reads
    // the same digits.
    if (cell.empty() || std::isspace(static_cast<unsigned char>(cell[0]))) return false;
    char* stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    out = static_cast<T>(std::strtod(cell.c_str(), &stop));
    return errno == 0 && stop == end;
  } else {
    // from_chars takes no leading space or plus sign and reports a value too large for T, and a
    // minus sign fails for an unsigned T such as the seed.
    const auto [stop, problem] = std::from_chars(cell.data(), end, out);
    return !cell.empty() && problem == std::errc() && stop == end;
  }
}

// Arguments must match the format as for printf, so strings go in as c_str(). Text beyond 255
// characters is cut off.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

void BalanceReport::WriteCsv(std::ostream& out) const {
  // Sorting a copy keeps this method const and makes the file independent of the order in which
  // the runs were added.
  std::vector<BalanceRun> sorted = runs;
  std::sort(sorted.begin(), sorted.end(),
            [](const BalanceRun& a, const BalanceRun& b) { return a.level != b.level ? a.level < b.level : a.seed < b.seed; });
  out << kCsvHeader << '\n';
  for (const BalanceRun& r : sorted)
    out << r.level << ',' << r.seed << ',' << OutcomeName(r.outcome) << ',' << Format("%.2f", r.seconds) << ','
        << r.cheese << ',' << r.powerups << ',' << (r.reviveOffered ? 1 : 0) << '\n';
}

bool BalanceReport::ReadCsv(std::istream& in, std::string* error) {
  // Rows gather here and join `runs` only after the last line has passed, so a refused file adds
  // nothing.
  std::vector<BalanceRun> rows;
  std::string line;
  int number = 1;
  auto refuse = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (!std::getline(in, line) || line != kCsvHeader) return refuse(std::string("not the header ") + kCsvHeader);
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    BalanceRun r;
    int revive = -1;
    // The count of cells is tested first, because the later terms index up to cells[6]; a blank
    // line has no cells and is refused here.
    const bool read = cells.size() == 7 && Number(cells[0], r.level) && Number(cells[1], r.seed) &&
                      Number(cells[3], r.seconds) && Number(cells[4], r.cheese) && Number(cells[5], r.powerups) &&
                      Number(cells[6], revive) && (revive == 0 || revive == 1);
    // This search runs even when the row has already failed, hence its own test of the size before
    // cells[2].
    const auto outcome = std::find_if(std::begin(kOutcomes), std::end(kOutcomes),
                                      [&](BalanceRun::Outcome o) { return cells.size() > 2 && cells[2] == OutcomeName(o); });
    if (!read || outcome == std::end(kOutcomes)) return refuse("not a run: " + line.substr(0, 80));
    r.outcome = *outcome;
    r.reviveOffered = revive == 1;
    rows.push_back(r);
  }
  runs.insert(runs.end(), rows.begin(), rows.end());
  return true;
}

void BalanceReport::WriteSummary(std::ostream& out, double wallSeconds) const {
  const std::map<int, Tally> levels = ByLevel(runs);
  Tally all;
  for (const BalanceRun& r : runs) all.Add(r);
  out << Format("%d runs at %zu levels", all.runs, levels.size())
      << (wallSeconds > 0 ? Format(" in %.1f s (%.1f runs a second)", wallSeconds, all.runs / wallSeconds) : "") << "\n";
  out << Format("won %.0f %%, fell %.0f %%, hit an obstacle %.0f %%, stalled %.0f %%; %.1f cheese a run\n\n",
                all.Percent(all.won), all.Percent(all.fell), all.Percent(all.obstacle), all.Percent(all.stalled),
                all.MeanCheese());
  // At most about twenty rows: levels in bands when there are more.
  const size_t band = std::max<size_t>(1, (levels.size() + 19) / 20);
  out << "levels      runs   won   fell  obstacle  stalled  cheese\n";
  auto it = levels.begin();
  while (it != levels.end()) {
    const int first = it->first;
    int last = first;
    Tally t;
    // A band takes a number of levels present, not a width: 45 levels give (45 + 19) / 20 = 3 to a
    // band and so 15 rows. The runs are counted afresh for the band, so its percentages weigh each
    // run equally, however many each level has.
    for (size_t i = 0; i < band && it != levels.end(); ++i, ++it) {
      last = it->first;
      for (const BalanceRun& r : runs)
        if (r.level == last) t.Add(r);
    }
    const std::string name = first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
    out << Format("%-10s %5d  %3.0f %%  %3.0f %%     %3.0f %%    %3.0f %%  %6.1f\n", name.c_str(), t.runs,
                  t.Percent(t.won), t.Percent(t.fell), t.Percent(t.obstacle), t.Percent(t.stalled), t.MeanCheese());
  }
}

bool BalanceReport::DrawPlots(const std::string& folder, std::string* error) const {
  std::ostringstream plot;
  // Inline data blocks keep the report to its two files. gnuplot runs inside the folder and
  // writes a fixed name there, so no character of the folder's name ever enters the script.
  const std::map<int, Tally> levels = ByLevel(runs);
  // Columns of the data block, which the plot commands below pick by number: 1 level, 2 won, 3
  // obstacle, 4 fell, 5 stalled, 6 mean cheese, 7 lowest, 8 highest.
  plot << "$levels << EOD\n";
  for (const auto& [level, t] : levels)
    plot << level << ' ' << t.Percent(t.won) << ' ' << t.Percent(t.obstacle) << ' ' << t.Percent(t.fell) << ' '
         << t.Percent(t.stalled) << ' ' << t.MeanCheese() << ' ' << t.cheeseMin << ' ' << t.cheeseMax << '\n';
  // Without runs both ends become 1, which still gives the axis a valid range, 0.5 to 1.5.
  const int first = levels.empty() ? 1 : levels.begin()->first, last = levels.empty() ? 1 : levels.rbegin()->first;
  // The death shares are stacked by drawing the tallest box first and the shorter ones over it:
  // obstacle 10, fell 20 and stalled 5 become boxes of 35, 30 and 10, and what stays visible of
  // each is its own share.
  plot << "EOD\n"
          "set terminal pngcairo size 1200,1500 font 'DejaVu Sans,12'\n"
          "set output 'report.png'\n"
          "set multiplot layout 3,1 title 'Brimvale balance: autopilot runs by level' font ',16'\n"
          "set grid\n"
          "set xlabel 'level'\n"
          // The same level axis and margins in every panel, so the panels line up.
          "set xrange [" << first - 0.5 << ":" << last + 0.5 << "]\n"
       << (last - first < 20 ? "set xtics 1\n" : "")
       << "set lmargin 10\nset rmargin 4\n"
          "set key inside top right opaque box\n"
          "set yrange [0:105]\n"
          "set ylabel 'runs won (%)'\n"
          "set title 'Completion rate'\n"
          "plot $levels using 1:2 with linespoints lw 2 pt 7 lc rgb '#2a9d4a' title 'won'\n"
          "set title 'Deaths by cause'\n"
          "set ylabel 'share of runs (%)'\n"
          "set style fill solid 0.8 border -1\n"
          "set boxwidth 0.8\n"
          "plot $levels using 1:($3+$4+$5) with boxes lc rgb '#999999' title 'stalled', \\\n"
          "     $levels using 1:($3+$4) with boxes lc rgb '#3d7fd1' title 'fell out of view', \\\n"
          "     $levels using 1:3 with boxes lc rgb '#d1493d' title 'hit an obstacle'\n"
          "set title 'Cheese per run'\n"
          "set ylabel 'cheese caught'\n"
          "set yrange [0:*]\n"
          "plot $levels using 1:6:7:8 with yerrorbars lc rgb '#e0a020' pt 7 title 'mean, lowest to highest'\n"
          "unset multiplot\n";

  const std::filesystem::path png = std::filesystem::path(folder) / "report.png";
  std::error_code ec;
  // With the old picture gone, finding the file at the end shows that this gnuplot made it.
  std::filesystem::remove(png, ec);
  int pipeEnds[2];
  // Close-on-exec keeps the write end out of gnuplot; holding a copy of it, gnuplot would not see
  // its input end. The copy that dup2 makes as standard input does not carry the flag and stays
  // open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (error) *error = "cannot start gnuplot";
    return false;
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  const pid_t pid = SpawnChild({"gnuplot"}, files);
  // Saved at once, because the cleanup calls that follow may change errno.
  const int spawnError = errno;
  posix_spawn_file_actions_destroy(&files);
  ::close(pipeEnds[0]);
  if (pid < 0) {
    ::close(pipeEnds[1]);
    if (error)
      *error = spawnError == ENOENT ? "gnuplot is not installed (Debian package gnuplot-nox)" : "cannot start gnuplot";
    return false;
  }
  // A gnuplot that quits early must not take the tool down with SIGPIPE.
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  const std::string text = plot.str();
  // A pipe may take only part of the text, so the loop resumes at `sent`. Any error but an
  // interrupted call ends it, and the exit status and the picture then decide the result.
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::write(pipeEnds[1], text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(pipeEnds[1]);
  std::signal(SIGPIPE, previous);
  // The write end has to be closed before this wait: gnuplot reads until its input ends, and each
  // side would otherwise wait for the other.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(png, ec)) {
    if (error) *error = "gnuplot could not draw the plots";
    return false;
  }
  return true;
}

bool BalanceReport::WriteFolder(const std::string& folder, bool plots, double wallSeconds, std::ostream& out,
                                std::ostream& err) const {
  const std::filesystem::path csvPath = std::filesystem::path(folder) / "runs.csv";
  std::error_code ec;
  // Removed before the new table is written, so that even a failed write leaves no record or
  // picture of an older one. A caller that wants a shard.json in this folder must write it after
  // this call.
  for (const char* stale : {kShardFile, "report.png"}) std::filesystem::remove(std::filesystem::path(folder) / stale, ec);
  {
    std::ofstream csv(csvPath, std::ios::trunc);
    WriteCsv(csv);
    // A failed open or write stays recorded in the stream, so this one test after the flush covers
    // them all.
    if (!csv.flush()) {
      err << "brimvale balance: cannot write " << csvPath.string() << "\n";
      return false;
    }
  }
  // Stands as the reason when there are no runs, since DrawPlots is then not called; DrawPlots
  // replaces it when it fails.
  std::string plotError = "no run finished";
  const bool plotted = plots && !runs.empty() && DrawPlots(folder, &plotError);
  WriteSummary(out, wallSeconds);
  out << "\nruns: " << csvPath.string() << "\n";
  if (plotted) out << "plots: " << (std::filesystem::path(folder) / "report.png").string() << "\n";
  else if (plots) err << "brimvale balance: no plots: " << plotError << "\n";
  return plotted || !plots;
}

}  // namespace bv::app
