// Our run against an outside scheduler: random projects are scheduled by
// our run and, written as tj3 projects, by Debian's tj3; every task's start
// and finish must agree. Where the two models differ by design, the writer
// says it in tj3's terms, the comparison reads tj3's dates as our rules
// report them, or the generator leaves the case out; the table below names
// each such difference and the rule it covers. Any other difference fails.
//
// LUMORA_TJ3_PROJECTS=N runs the first N projects of the sweep (210 for the
// whole); by default its four smallest run, for a few seconds.
// LUMORA_TJ3_KEEP keeps the folder of the tj3 files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "OurRun.h"
#include "ReferenceProject.h"

namespace lumora::test::reference {
namespace {

// The differences of the two models that the comparison knows, each with
// the rule of ours it covers and what the test does about it.
enum Difference {
    kBareStart,
    kLagCalendar,
    kFinishLink,
    kFinishLinkIntoSummary,
    kStartConstraint,
    kFinishConstraint,
    kFixedStart,
    kZeroLagAcrossCalendars,
    kSummaryCalendar,
    kUpperConstraints,
    kDifferenceCount
};

struct NamedDifference {
    const char* name;
    const char* rule;
    const char* handling;
};

const NamedDifference kDifferences[kDifferenceCount] = {
    {"bare start", "every candidate start is moved to working time in the task's calendar; a finish is moved back",
     "tj3 starts a task at the bare instant its dependencies give, also outside working time: its dates are read "
     "moved to (a finish back to) working time in the task's calendar, a summary's as its sub-tasks' earliest and "
     "latest"},
    {"lag calendar", "a link's lag is working time of the predecessor's calendar",
     "tj3 counts a gap in the project's working hours: a lag is written as a helper task of that length on the "
     "predecessor's calendar"},
    {"finish link", "a finish-finish or start-finish link moves only the successor's finish (the start stays)",
     "tj3 has no finish dependency for a task scheduled forward: the successor's finish is written as a milestone "
     "after its end and the link, which its successors and its summaries' successors follow; tj3's loop check "
     "refuses a milestone that follows a task's start, so the generator gives a start-finish link a lag"},
    {"finish link into a summary", "a finish push leaves a successor with sub-tasks alone",
     "the link is not written to tj3"},
    {"start no earlier", "StartNoEarlier raises a start", "written as a dependency on a milestone at the date"},
    {"finish no earlier", "FinishNoEarlier raises a finish, the start stays",
     "written as the finish milestone's dependency on a milestone at the date"},
    {"fixed start", "MustStart wins over every link", "tj3 refuses a fixed start that breaks a dependency: only top-"
                                                      "level tasks without predecessors get one"},
    {"zero lag across calendars",
     "a zero-lag push passes through the link calendar's next working instant, and a pushed finish is moved back to "
     "working time in the successor's calendar, before the next task reads it",
     "tj3 passes the bare instant on: the generator gives a link between tasks of two calendars a lag, which tj3 "
     "counts from the bare instant on the predecessor's calendar as we count it from the working one"},
    {"summary calendar", "a summary moves a pushed start to working time in its own calendar before its sub-tasks",
     "tj3 hands the bare instant down: the generator gives a summary's sub-tree the summary's calendar"},
    {"upper constraints", "MustFinish, StartNoLater and FinishNoLater lower dates below what the links give",
     "tj3 only checks such limits: not generated"},
};

// How often each difference shaped a written project.
std::atomic<int64_t> g_used[kDifferenceCount];

void Used(Difference d) { g_used[d].fetch_add(1, std::memory_order_relaxed); }

// ---------------------------------------------------------------- tj3

// The project's tasks in tj3: each task's full id, and what the writer
// added around it.
struct Written {
    std::vector<std::string> id;
    // The milestone that ends a leaf whose finish is pushed, else the id.
    std::vector<std::string> finish;
};

std::string WorkingHours(const PlainCalendar& c) {
    static const char* kNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    std::string text;
    for (int d = 0; d < 7; ++d) {
        text += std::string("  workinghours ") + kNames[d] + " ";
        if (!c.days[d]) {
            text += "off\n";
            continue;
        }
        for (size_t k = 0; k < c.hours.size(); ++k) {
            text += (k ? ", " : "") + std::to_string(c.hours[k].first) + ":00 - " + std::to_string(c.hours[k].second) + ":00";
        }
        text += "\n";
    }
    return text;
}

// The shifts of a calendar over the span, its holidays on a shift without
// working hours: tj3 leaves the leaves of a shift out of a task's length.
std::string ShiftList(const std::string& shift, const PlainCalendar& c, int64_t from, int64_t to) {
    std::string text;
    auto add = [&](const std::string& name, int64_t a, int64_t b) {
        if (b <= a) return;
        if (!text.empty()) text += ", ";
        text += name + " " + DateText(a * kDay, false) + " - " + DateText(b * kDay, false);
    };
    // Walk the free runs in order.
    std::vector<std::pair<int64_t, int64_t>> runs;
    for (int64_t d : c.holidays) {
        if (!runs.empty() && runs.back().second == d) ++runs.back().second;
        else runs.push_back({d, d + 1});
    }
    int64_t at = from / kDay;
    for (auto [a, b] : runs) {
        if (b <= at || a >= to / kDay) continue;
        add(shift, at, a);
        add("off", std::max(a, at), b);
        at = b;
    }
    add(shift, at, to / kDay);
    return text;
}

class Tj3Writer {
public:
    Tj3Writer(std::ostream& out, const PlainProject& p, int index, int64_t spanFrom, int64_t spanTo)
        : m_out(out), m_p(p), m_prefix("p" + std::to_string(index)), m_from(spanFrom), m_to(spanTo) {}

    void WriteShifts() {
        for (int c = 0; c < 2; ++c) {
            m_out << "shift " << m_prefix << "_c" << c << " \"\" {\n" << WorkingHours(m_p.calendars[c]) << "}\n";
        }
    }

    Written WriteTasks() {
        const size_t n = m_p.tasks.size();
        m_written.id.resize(n);
        m_written.finish.resize(n);
        m_startDeps.assign(n, {});
        m_finishDeps.assign(n, {});
        std::vector<bool> pushedFinish(n, false);
        for (const PlainLink& l : m_p.links) {
            if ((l.type == kStartFinish || l.type == kFinishFinish) && !m_p.tasks[static_cast<size_t>(l.succ)].IsSummary()) {
                pushedFinish[static_cast<size_t>(l.succ)] = true;
            }
        }
        // The ids first: a link may name a task written after it. A leaf
        // whose finish a link or a constraint pushes ends at a milestone
        // of the project's (tj3's loop check refuses a milestone under a
        // summary that follows a task's start); a summary ends with its
        // sub-tasks' milestones.
        for (size_t i = 0; i < n; ++i) {
            const PlainTask& t = m_p.tasks[i];
            m_written.id[i] = (t.parent >= 0 ? m_written.id[static_cast<size_t>(t.parent)] : m_prefix) + ".t" + std::to_string(i);
            m_written.finish[i] = pushedFinish[i] || t.finishNoEarlier ? m_prefix + ".f" + std::to_string(i) : m_written.id[i];
        }
        m_finishTargets.assign(n, {});
        for (size_t k = n; k-- > 0;) {
            std::vector<std::string>& targets = m_finishTargets[k];
            targets.push_back(m_written.finish[k]);
            for (int c : m_p.tasks[k].children) {
                for (const std::string& x : m_finishTargets[static_cast<size_t>(c)]) {
                    if (x.compare(0, m_prefix.size() + 2, m_prefix + ".f") == 0) targets.push_back(x);
                }
            }
        }
        for (size_t k = 0; k < m_p.links.size(); ++k) Link(k);
        for (size_t i = 0; i < n; ++i) Constraints(i);
        // The calendars' shift lists once, as macros.
        for (int c = 0; c < 2; ++c) {
            m_out << "macro " << m_prefix << "_s" << c << " [ shifts "
                  << ShiftList(m_prefix + "_c" + std::to_string(c), m_p.calendars[c], m_from, m_to) << " ]\n";
        }
        m_out << "task " << m_prefix << " \"\" {\n  start " << DateText(m_p.start, true) << "\n";
        for (size_t i = 0; i < n; ++i) {
            if (m_p.tasks[i].parent < 0) Task(i, 2);
        }
        for (size_t i = 0; i < n; ++i) {
            if (m_written.finish[i] == m_written.id[i]) continue;
            std::vector<std::string> finish{m_written.id[i]};
            for (const std::string& d : m_finishDeps[i]) {
                if (std::find(finish.begin(), finish.end(), d) == finish.end()) finish.push_back(d);
            }
            m_out << "  task f" << i << " \"\" { depends " << Joined(finish) << " milestone }\n";
        }
        m_out << m_helpers << "}\n";
        return m_written;
    }

private:
    std::string Shifts(int calendar) const { return "${" + m_prefix + "_s" + std::to_string(calendar) + "}"; }

    void Link(size_t k) {
        const PlainLink& l = m_p.links[k];
        const PlainTask& pred = m_p.tasks[static_cast<size_t>(l.pred)];
        const PlainTask& succ = m_p.tasks[static_cast<size_t>(l.succ)];
        const bool fromStart = l.type == kStartStart || l.type == kStartFinish;
        const bool toFinish = l.type == kStartFinish || l.type == kFinishFinish;
        if (toFinish && succ.IsSummary()) {
            Used(kFinishLinkIntoSummary);
            return;
        }
        std::vector<std::string> targets;
        if (fromStart) targets.push_back(m_written.id[static_cast<size_t>(l.pred)] + " { onstart }");
        else targets = m_finishTargets[static_cast<size_t>(l.pred)];
        if (l.lagHours > 0) {
            Used(kLagCalendar);
            const std::string name = "l" + std::to_string(k);
            m_helpers += "  task " + name + " \"\" { depends " + Joined(targets) + " length " + std::to_string(l.lagHours) + "h " +
                         Shifts(pred.calendar) + " }\n";
            targets = {m_prefix + "." + name};
        }
        if (pred.calendar != succ.calendar && l.lagHours == 0) Used(kZeroLagAcrossCalendars);
        if (toFinish) Used(kFinishLink);
        auto& deps = toFinish ? m_finishDeps[static_cast<size_t>(l.succ)] : m_startDeps[static_cast<size_t>(l.succ)];
        deps.insert(deps.end(), targets.begin(), targets.end());
    }

    void Constraints(size_t i) {
        const PlainTask& t = m_p.tasks[i];
        auto milestone = [&](const char* kind, int64_t at) {
            const std::string name = kind + std::to_string(i);
            m_helpers += "  task " + name + " \"\" { start " + DateText(at, true) + " milestone }\n";
            return m_prefix + "." + name;
        };
        if (t.startNoEarlier) {
            Used(kStartConstraint);
            m_startDeps[i].push_back(milestone("n", t.startNoEarlier));
        }
        if (t.finishNoEarlier) {
            Used(kFinishConstraint);
            m_finishDeps[i].push_back(milestone("e", t.finishNoEarlier));
        }
        if (t.mustStart) Used(kFixedStart);
    }

    // A dependency that a summary above holds already, or one on the same
    // task's start, is left out; one on the end of a task whose start a
    // summary above follows goes through a milestone of its own (tj3 takes
    // one dependency on a task along a chain of parents).
    std::string Unrepeated(size_t i, const std::string& dep) {
        const std::string target = dep.substr(0, dep.find(' '));
        for (int p = m_p.tasks[i].parent; p >= 0; p = m_p.tasks[static_cast<size_t>(p)].parent) {
            for (const std::string& d : m_startDeps[static_cast<size_t>(p)]) {
                if (d.substr(0, d.find(' ')) != target) continue;
                if (d == dep || dep != target) return {};
                const std::string name = "r" + std::to_string(++m_relays);
                m_helpers += "  task " + name + " \"\" { depends " + dep + " milestone }\n";
                return m_prefix + "." + name;
            }
        }
        return dep;
    }

    static std::string Joined(const std::vector<std::string>& deps) {
        std::string text;
        for (const std::string& d : deps) text += (text.empty() ? "" : ", ") + d;
        return text;
    }

    void Task(size_t i, int indent) {
        const PlainTask& t = m_p.tasks[i];
        const std::string pad(static_cast<size_t>(indent), ' ');
        const std::string& id = m_written.id[i];
        m_out << pad << "task " << id.substr(id.rfind('.') + 1) << " \"\" {\n";
        // A sub-tree shares its calendar, and tj3 passes shifts down.
        if (t.parent < 0) m_out << pad << "  " << Shifts(t.calendar) << "\n";
        // A dependency of a summary holds for its sub-tasks, and tj3 refuses
        // it named again below.
        std::vector<std::string> own;
        for (const std::string& d : m_startDeps[i]) {
            std::string kept = Unrepeated(i, d);
            if (!kept.empty() && std::find(own.begin(), own.end(), kept) == own.end()) own.push_back(kept);
        }
        m_startDeps[i] = own;
        if (!own.empty()) m_out << pad << "  depends " << Joined(own) << "\n";
        if (t.IsSummary()) {
            for (int c : t.children) Task(static_cast<size_t>(c), indent + 2);
        } else {
            if (t.mustStart) m_out << pad << "  start " << DateText(t.mustStart, true) << "\n";
            m_out << pad << "  length " << t.hours << "h\n";
        }
        m_out << pad << "}\n";
    }

    std::ostream& m_out;
    const PlainProject& m_p;
    std::string m_prefix;
    int64_t m_from, m_to;
    Written m_written;
    std::vector<std::vector<std::string>> m_startDeps, m_finishDeps, m_finishTargets;
    std::string m_helpers;
    int m_relays = 0;
};

int64_t ParseTj3Time(const std::string& text) {
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &m, &d, &h, &mi) != 5) return -1;
    return DayNumber(y, m, d) * kDay + h * kHour + mi * 60;
}

// Schedules a batch of projects in one tj3 run; the dates by full task id.
// The time frame is the batch's span with room to spare (tj3's time
// grows with it): it reports a task it cannot fit into the frame.
std::map<std::string, std::pair<int64_t, int64_t>> RunTj3(const std::vector<const PlainProject*>& batch, int64_t lastFinish,
                                                           std::vector<Written>& written, const std::filesystem::path& dir,
                                                           std::string& failure) {
    int64_t from = batch.front()->start;
    for (const PlainProject* p : batch) from = std::min(from, p->start);
    from -= 7 * kDay;
    const int64_t to = (lastFinish + (lastFinish - from) / 4) / kDay * kDay + 60 * kDay;
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir / "batch.tjp");
        out << "project batch \"Batch\" " << DateText(from, false) << " - " << DateText(to, false) << " {\n"
            << "  timezone \"UTC\"\n  timingresolution 60min\n  workinghours mon - sun off\n}\n"
            << "shift off \"\" {\n  workinghours mon - sun off\n}\n";
        std::vector<Tj3Writer> writers;
        for (size_t k = 0; k < batch.size(); ++k) writers.emplace_back(out, *batch[k], static_cast<int>(k), from, to);
        for (Tj3Writer& w : writers) w.WriteShifts();
        for (Tj3Writer& w : writers) written.push_back(w.WriteTasks());
        out << "taskreport \"dates\" {\n  formats csv\n  columns id, start, end\n  timeformat \"%Y-%m-%d %H:%M\"\n}\n";
    }
    const std::string command = "cd '" + dir.string() + "' && tj3 --no-color --silent batch.tjp > tj3.log 2>&1";
    const int rc = std::system(command.c_str());
    std::map<std::string, std::pair<int64_t, int64_t>> dates;
    if (rc != 0) {
        std::ifstream log(dir / "tj3.log");
        std::stringstream s;
        s << log.rdbuf();
        failure = "tj3 failed (" + std::to_string(rc) + ") in " + dir.string() + ":\n" + s.str().substr(0, 2000);
        return dates;
    }
    std::ifstream csv(dir / "dates.csv");
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        // "id";"start";"end"
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            else if (c == ';' && !quoted) cells.push_back(std::exchange(cell, {}));
            else cell += c;
        }
        cells.push_back(cell);
        if (cells.size() == 3) dates[cells[0]] = {ParseTj3Time(cells[1]), ParseTj3Time(cells[2])};
    }
    return dates;
}

// tj3's dates read as our rules report them: a leaf's start moved to
// working time and its finish moved back, a summary's the earliest and
// latest of its sub-tasks.
bool Expected(const PlainProject& p, const Written& w, const std::map<std::string, std::pair<int64_t, int64_t>>& tj3,
              OurDates& expected, std::string& failure) {
    const size_t n = p.tasks.size();
    expected.start.assign(n, 0);
    expected.finish.assign(n, 0);
    for (size_t k = n; k-- > 0;) {
        const PlainTask& t = p.tasks[k];
        if (t.IsSummary()) {
            int64_t s = INT64_MAX, f = 0;
            for (int c : t.children) {
                s = std::min(s, expected.start[static_cast<size_t>(c)]);
                f = std::max(f, expected.finish[static_cast<size_t>(c)]);
            }
            expected.start[k] = s;
            expected.finish[k] = f;
            continue;
        }
        auto it = tj3.find(w.id[k]);
        auto end = tj3.find(w.finish[k]);
        if (it == tj3.end() || end == tj3.end() || it->second.first < 0 || end->second.second < 0) {
            failure = "tj3 reported no dates for " + w.id[k];
            return false;
        }
        const PlainCalendar& cal = p.calendars[t.calendar];
        if (cal.Forward(it->second.first) != it->second.first) Used(kBareStart);
        expected.start[k] = cal.Forward(it->second.first);
        expected.finish[k] = cal.Back(end->second.second);
    }
    return true;
}

std::string Describe(const PlainProject& p, size_t k) {
    const PlainTask& t = p.tasks[k];
    std::string text = "task " + std::to_string(k) + (t.IsSummary() ? " (summary)" : "") + " cal " + std::to_string(t.calendar) +
                       " " + std::to_string(t.hours) + "h";
    if (t.parent >= 0) text += " under " + std::to_string(t.parent);
    if (t.mustStart) text += " MustStart " + DateText(t.mustStart, true);
    if (t.startNoEarlier) text += " SNE " + DateText(t.startNoEarlier, true);
    if (t.finishNoEarlier) text += " FNE " + DateText(t.finishNoEarlier, true);
    static const char* kTypes[] = {"", "SS", "FS", "SF", "FF"};
    for (const PlainLink& l : p.links) {
        if (l.succ == static_cast<int>(k)) text += "; from " + std::to_string(l.pred) + " " + kTypes[l.type] + " " + std::to_string(l.lagHours) + "h";
    }
    return text;
}

// The projects of the sweep are the seeds from 1000 on; LUMORA_TJ3_PROJECTS
// runs that many of them. By default the few smallest of the first 210 run,
// in one tj3 start.
constexpr int kSweep = 210;
constexpr int kDefaultProjects = 4;

std::vector<PlainProject> ChosenProjects() {
    const char* env = std::getenv("LUMORA_TJ3_PROJECTS");
    const int count = env && *env ? std::max(1, std::atoi(env)) : kSweep;
    std::vector<PlainProject> projects;
    for (int k = 0; k < count; ++k) projects.push_back(MakeProject(1000 + static_cast<unsigned>(k)));
    if (env && *env) return projects;
    std::stable_sort(projects.begin(), projects.end(),
                     [](const PlainProject& a, const PlainProject& b) { return a.tasks.size() < b.tasks.size(); });
    projects.resize(kDefaultProjects);
    return projects;
}

TEST(Tj3Reference, GeneratedProjectsGetTheOutsideSchedulersDates) {
    ASSERT_EQ(std::system("tj3 --version > /dev/null 2>&1"), 0) << "tj3 (Debian package tj3) is not installed";
    const auto began = std::chrono::steady_clock::now();
    const std::vector<PlainProject> projects = ChosenProjects();
    const int count = static_cast<int>(projects.size());
    // A batch shares one start of tj3; more at once cost more than they
    // save, as tj3's time grows with the frame of the batch.
    constexpr int kBatch = 4;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("lumora-tj3-" + std::to_string(::getpid()));
    // Ours first: our dates give tj3's time frames.
    std::vector<OurDates> ours;
    for (const PlainProject& p : projects) ours.push_back(RunOurs(p));
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Batches side by side; a batch shares one start-up of tj3.
    const unsigned threads = 3;
    std::atomic<size_t> next{0};
    struct Result {
        std::vector<Written> written;
        std::map<std::string, std::pair<int64_t, int64_t>> dates;
        std::string failure;
    };
    const size_t batches = (projects.size() + kBatch - 1) / kBatch;
    std::vector<Result> results(batches);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) {
        pool.emplace_back([&] {
            for (size_t b; (b = next++) < batches;) {
                std::vector<const PlainProject*> batch;
                int64_t last = 0;
                for (size_t i = b * kBatch; i < std::min(projects.size(), (b + 1) * kBatch); ++i) {
                    batch.push_back(&projects[i]);
                    for (int64_t f : ours[i].finish) last = std::max(last, f);
                }
                results[b].dates = RunTj3(batch, last, results[b].written, root / ("batch" + std::to_string(b)), results[b].failure);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    int passed = 0, tasks = 0;
    for (size_t b = 0; b < batches; ++b) {
        ASSERT_TRUE(results[b].failure.empty()) << results[b].failure;
        for (size_t k = 0; k < results[b].written.size(); ++k) {
            const size_t index = b * kBatch + k;
            const PlainProject& p = projects[index];
            OurDates expected;
            std::string failure;
            ASSERT_TRUE(Expected(p, results[b].written[k], results[b].dates, expected, failure)) << failure;
            int wrong = 0;
            for (size_t i = 0; i < p.tasks.size(); ++i) {
                if (ours[index].start[i] == expected.start[i] && ours[index].finish[i] == expected.finish[i]) continue;
                if (++wrong > 5) continue;
                ADD_FAILURE() << "seed " << p.seed << " " << Describe(p, i) << "\n  ours " << DateText(ours[index].start[i], true)
                              << " .. " << DateText(ours[index].finish[i], true) << ", tj3 " << DateText(expected.start[i], true)
                              << " .. " << DateText(expected.finish[i], true);
            }
            tasks += static_cast<int>(p.tasks.size());
            passed += wrong == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(passed, count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%d of %d projects (%d tasks) agree, in %.1f s (our runs %.2f s)\n", passed, count, tasks, seconds, oursSeconds);
    // How often the writer and the reading used each difference; those the
    // generator keeps out have no count.
    for (int d = 0; d < kDifferenceCount; ++d) {
        const int64_t used = g_used[d].load();
        std::printf("  %-32s %9s  %s\n", kDifferences[d].name, used ? std::to_string(used).c_str() : "-", kDifferences[d].rule);
    }
    if (!std::getenv("LUMORA_TJ3_KEEP") && !HasFailure()) std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lumora::test::reference
