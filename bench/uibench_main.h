#pragma once
// The main of a window benchmark: the offscreen platform unless another is asked for, remembered
// settings in a scratch folder (never the user's own), the application object, and a scratch
// folder for the program's files while the benchmarks run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

inline int RunWindowBenchmarks(int argc, char** argv, QTemporaryDir*& scratch) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  QTemporaryDir programDir;
  scratch = &programDir;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scratch = nullptr;
  return 0;
}
