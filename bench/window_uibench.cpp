// What the window's thread does in the big cases, driven through the window on the offscreen
// platform, each started from the event loop as a click is:
// - an append of N sounding stations into a .ves file of N others (N = 10,000 and 100,000);
// - a station committed to a survey of 10,000 with the autosave following it;
// - opening a sounding .dat of one station of 100,000 and of 1,000,000 rows;
// - pasting 100,000 rows into a four-pole line;
// - importing a CSV file of 30,000 soundings;
// - the memory the window holds for 100,000 stations.
// Reported per case: the time until the window was idle again (the benchmark's time), the
// longest stretch the window's thread went without returning to its event loop (stall_ms),
// when the progress dialog showed (progress_ms, -1 for never), and the process's peak
// resident memory during the case (peak_mib, reset before it).
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "io/csvexport.h"
#include "io/soundingdat.h"
#include "io/textconv.h"
#include "io/vesfile.h"
#include "session/recoverystore.h"
#include "survey_data.h"
#include "ui/autosave.h"
#include "ui/csvimportdialog.h"
#include "ui/dialogs.h"
#include "ui/inputdataform.h"
#include "ui/stringgrid.h"
#include "ui/uitext.h"
#include "uibench_main.h"

namespace {

QTemporaryDir* scratch = nullptr;

// Answers the save dialog with a file, the append question with Append, and every message
// with its first answer; opens the files given.
class BenchDialogs : public QtDialogs {
 public:
  QString saveTo;
  QStringList open;
  int messages = 0;
  Answer message(QWidget*, const QString&, const QString&, Icon, Buttons buttons, const QString&) override {
    ++messages;
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
  }
  bool saveFile(QWidget*, SaveDialogState& state) override {
    state.fileName = saveTo;
    return true;
  }
  AppendChoice askAppendOrReplace(AppendChoice) override { return AppendChoice::Append; }
  QStringList openFiles(QWidget*, const QString&, const QString&, const QString&) override { return open; }
  QString openCsvFile(QWidget*, const QString&) override { return open.value(0); }
  bool confirmCsvImport(QWidget*, CsvImportRequest&) override { return true; }
};

// The longest time the window's thread spent between entering its event loop's work and
// going back to wait, and when the progress dialog showed.
class WindowWatch : public QObject {
 public:
  WindowWatch() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    // Busy from waking after a wait until the next wait: events handled by a loop nested in
    // the work without waiting (processEvents) do not end the stretch.
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
      if (waiting_) busySince_ = clock_.nsecsElapsed();
      waiting_ = false;
    });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      idle();
      waiting_ = true;
    });
    qApp->installEventFilter(this);
    clock_.start();
  }
  ~WindowWatch() override { qApp->removeEventFilter(this); }
  void idle() {
    if (!waiting_) longest_ = std::max(longest_, clock_.nsecsElapsed() - busySince_);
  }
  double stallMs() const { return static_cast<double>(longest_) / 1e6; }
  double progressMs() const { return progress_ < 0 ? -1.0 : static_cast<double>(progress_) / 1e6; }
  double elapsedMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (progress_ < 0 && event->type() == QEvent::Show && watched->objectName() == QLatin1String("WorkProgress"))
      progress_ = clock_.nsecsElapsed();
    return false;
  }

 private:
  QElapsedTimer clock_;
  qint64 busySince_ = 0;
  qint64 longest_ = 0;
  bool waiting_ = false;
  qint64 progress_ = -1;
};

// Starts the process's peak resident memory (VmHWM) again from now.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
// A figure of /proc/self/status given in kB (VmHWM: the peak resident memory since the last reset,
// VmRSS: the resident memory now), in MiB.
double StatusMiB(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == wanted) {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}
double PeakMemoryMiB() { return StatusMiB("VmHWM:"); }
double ResidentMiB() { return StatusMiB("VmRSS:"); }

// Runs action as a click runs it (from the event loop), then lets the window handle what it
// posted until it is idle; records the figures.
void AsAClick(benchmark::State& state, const std::function<void()>& action) {
  ResetPeakMemory();
  WindowWatch watch;
  bool done = false;
  QTimer::singleShot(0, qApp, [&] {
    action();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  watch.idle();
  state.SetIterationTime(watch.elapsedMs() / 1000.0);
  state.counters["stall_ms"] = watch.stallMs();
  state.counters["progress_ms"] = watch.progressMs();
  state.counters["peak_mib"] = PeakMemoryMiB();
}

std::unique_ptr<TInputDataForm> MakeForm(Dialogs& dialogs) {
  auto form = std::make_unique<TInputDataForm>(dialogs, scratch->filePath(QStringLiteral("bin/input")));
  form->show();
  QCoreApplication::processEvents();
  return form;
}

bool WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream out(DiskPath(path).c_str(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Append N stations typed into the window to a .ves file of N others, as 保存 does.
void BM_AppendVes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QString path = scratch->filePath(QStringLiteral("append.ves"));
  const std::string existing = BuildVesFile(benchdata::Stations(0, n));
  for (auto _ : state) {
    state.PauseTiming();
    if (!WriteFile(path, existing)) {
      state.SkipWithError("cannot write the file to append to");
      return;
    }
    BenchDialogs dialogs;
    dialogs.saveTo = path;
    auto form = MakeForm(dialogs);
    form->survey().load(dtSounding, benchdata::Stations(n, n), 0, false);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    bool saved = false;
    AsAClick(state, [&] { saved = form->saveSurvey(); });
    if (!saved) state.SkipWithError("the append failed");
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendVes)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A station committed (插入数据) to a survey of 10,000, the autosave writing what changed.
void BM_CommitWithAutosave(benchmark::State& state) {
  BenchDialogs dialogs;
  auto form = MakeForm(dialogs);
  Survey& survey = form->survey();
  survey.load(dtSounding, benchdata::Stations(0, benchdata::kStations), 0, false);
  QTemporaryDir data;
  QFile::setPermissions(data.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  RecoveryStore store(DiskPath(data.path()), "recovery");
  std::string error;
  if (!store.open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Autosave autosave(survey, store, 0);
  autosave.writeNow();
  double longest = 0;
  int i = 0;
  for (auto _ : state) {
    survey.editField(Field::ES, "N" + std::to_string(++i));
    survey.editField(Field::EX, std::to_string(-10 * i));
    for (int r = 1; r <= 13; ++r) {
      survey.editCell(1, r, std::to_string(r * 1.5));
      survey.editCell(2, r, std::to_string(100 + r));
    }
    AsAClick(state, [&] { survey.commit(); });
    longest = std::max(longest, state.counters["stall_ms"].value);
    autosave.writeNow();
  }
  state.counters["stall_ms"] = longest;
  autosave.finish();
}
BENCHMARK(BM_CommitWithAutosave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// 文件 › 打开 of a sounding .dat holding one station of `rows` rows.
void BM_OpenDatOfOneStation(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  sdata s = benchdata::Stations(0, 1).front();
  for (int c = colAB2; c <= colR; ++c) s.Columns[c].resize(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    s.Columns[colAB2][r] = 1.5f + static_cast<float>(r) * 0.25f;
    s.Columns[colRho][r] = 100.0f + static_cast<float>(r % 97);
  }
  s.SpacingCount = static_cast<std::int32_t>(rows);
  const QString path = scratch->filePath(QStringLiteral("one.dat"));
  if (!WriteFile(path, BuildSoundingDatFile({s}))) {
    state.SkipWithError("cannot write the file to open");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    BenchDialogs dialogs;
    dialogs.open = {path};
    auto form = MakeForm(dialogs);
    state.ResumeTiming();
    AsAClick(state, [&] { form->openFiles({path}); });
    state.counters["stations"] = static_cast<double>(form->survey().stations().size());
    state.counters["grid_rows"] = form->SG->rowCount() - 1;
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenDatOfOneStation)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 粘贴 of 100,000 rows of a four-pole line into its grid.
void BM_PasteRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string text;
  for (int r = 1; r <= rows; ++r)
    text += std::to_string(10 * r) + "\t50\t20\t" + std::to_string(100 + r % 50) + ".5\n";
  for (auto _ : state) {
    state.PauseTiming();
    BenchDialogs dialogs;
    auto form = MakeForm(dialogs);
    form->survey().switchType(dtFourPoleProfile);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QCoreApplication::processEvents();
    state.ResumeTiming();
    AsAClick(state, [&] { form->pasteCells(); });
    state.counters["rows"] = form->survey().form().grid.rows();
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteRows)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100,000 sounding stations of 49 readings held by the window (opened, then shown in its
// station list, plan and plot): the process's resident memory with them less without them.
void BM_HoldStations(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BenchDialogs dialogs;
    auto form = MakeForm(dialogs);
    const double before = ResidentMiB();
    ResetPeakMemory();
    form->survey().load(dtSounding, benchdata::Stations(0, n), 0, false);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    state.counters["held_mib"] = ResidentMiB() - before;
    state.counters["peak_mib"] = PeakMemoryMiB() - before;
    form.reset();
  }
}
BENCHMARK(BM_HoldStations)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same stations opened from a .ves file through 文件 › 打开.
void BM_OpenAndHoldStations(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QString path = scratch->filePath(QStringLiteral("held.ves"));
  if (!WriteFile(path, BuildVesFile(benchdata::Stations(0, n)))) {
    state.SkipWithError("cannot write the file to open");
    return;
  }
  for (auto _ : state) {
    BenchDialogs dialogs;
    auto form = MakeForm(dialogs);
    const double before = ResidentMiB();
    AsAClick(state, [&] { form->openFiles({path}); });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    state.counters["stations"] = static_cast<double>(form->survey().stations().size());
    state.counters["held_mib"] = ResidentMiB() - before;
    state.counters["peak_mib"] = state.counters["peak_mib"].value - before;
    form.reset();
  }
}
BENCHMARK(BM_OpenAndHoldStations)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 文件 › 导入 CSV of `count` sounding stations of 49 readings, confirmed as read.
void BM_ImportCsv(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const QString path = scratch->filePath(QStringLiteral("import.csv"));
  if (!WriteFile(path, BuildCsvExport(dtSounding, benchdata::Stations(0, n)))) {
    state.SkipWithError("cannot write the file to import");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    BenchDialogs dialogs;
    dialogs.open = {path};
    auto form = MakeForm(dialogs);
    state.ResumeTiming();
    AsAClick(state, [&] { form->importCsv(); });
    state.counters["stations"] = static_cast<double>(form->survey().stations().size());
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportCsv)->Arg(30000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, scratch); }
