// The station list shared with work on other threads: a snapshot never changes, and without
// one the list is changed in place.
#include "model/sharedstations.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
sdata Named(const char* name, float x) {
  sdata s;
  s.Name = name;
  s.X = x;
  s.Columns[colAB2] = {1.5f, 2.5f};
  s.Columns[colRho] = {10, 20};
  return s;
}
}  // namespace

TEST(SharedStations, SnapshotStaysAsItWasAndNothingIsCopiedUntilAChange) {
  SharedStations list;
  list = StationList{Named("A", 0), Named("B", 10)};
  const StationList* before = &list.get();

  auto snapshot = list.snapshot();
  EXPECT_EQ(snapshot.get(), before);  // handed out without a copy

  // Each kind of change: the snapshot keeps what it had, the list has the change.
  list.edit().push_back(Named("C", 20));
  list.edit()[0].Name = "A2";
  EXPECT_NE(&list.get(), before);
  ASSERT_EQ(snapshot->size(), 2u);
  EXPECT_EQ((*snapshot)[0].Name, "A");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "A2");

  // A new list while a snapshot is out leaves the snapshot too.
  auto second = list.snapshot();
  list = StationList{};
  EXPECT_EQ(second->size(), 3u);
  EXPECT_TRUE(list.empty());
}

TEST(SharedStations, WithoutASnapshotTheListStaysTheSameObject) {
  SharedStations list;
  const StationList& seen = list;
  list = StationList{Named("A", 0)};
  list.edit().push_back(Named("B", 10));
  { auto released = list.snapshot(); }
  list.edit().pop_back();
  list = StationList{Named("C", 5), Named("D", 6)};
  EXPECT_EQ(&seen, &list.get());
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Name, "D");
}

// A reader on another thread keeps its snapshot whole while the list is changed.
TEST(SharedStations, ReaderOnAnotherThreadSeesItsSnapshot) {
  SharedStations list;
  StationList many;
  for (int i = 0; i < 2000; ++i) many.push_back(Named("S", static_cast<float>(i)));
  list = many;
  auto snapshot = list.snapshot();
  double sum = 0;
  std::thread reader([snapshot, &sum] {
    for (int pass = 0; pass < 50; ++pass)
      for (const sdata& s : *snapshot) sum += s.X + s.Columns[colRho][1];
  });
  for (int i = 0; i < 200; ++i) {
    list.edit().erase(list.edit().begin());
    list.edit().push_back(Named("N", -1.0f));
  }
  reader.join();
  EXPECT_DOUBLE_EQ(sum, 50.0 * (1999.0 * 2000.0 / 2.0 + 20.0 * 2000));
  EXPECT_EQ(list.size(), 2000u);
  EXPECT_EQ(list.back().Name, "N");
}
