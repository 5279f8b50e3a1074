#pragma once
// The survey's station list, shared without a copy with work that reads it on another thread
// (a save, the autosave): snapshot() hands out the list as it is now, and the first change
// after that gives the survey a copy of its own to change (copy on write), so that a snapshot
// never changes under its reader. Without a snapshot out, changes are made in place and the
// list stays the same object.

#include <cstddef>
#include <memory>
#include <utility>

#include "model/sdata.h"

class SharedStations {
 public:
  SharedStations() : list_(std::make_shared<StationList>()) {}

  // A new list.
  SharedStations& operator=(StationList list) {
    if (list_.use_count() == 1)
      *list_ = std::move(list);
    else
      list_ = std::make_shared<StationList>(std::move(list));
    return *this;
  }

  const StationList& get() const { return *list_; }
  operator const StationList&() const { return *list_; }  // NOLINT: reads as the list it is
  std::size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  const sdata& operator[](std::size_t i) const { return (*list_)[i]; }
  const sdata& front() const { return list_->front(); }
  const sdata& back() const { return list_->back(); }
  StationList::const_iterator begin() const { return list_->cbegin(); }
  StationList::const_iterator end() const { return list_->cend(); }

  // The list to change: the survey's own, copied first while a snapshot of it is out.
  StationList& edit() {
    if (list_.use_count() > 1) list_ = std::make_shared<StationList>(*list_);
    return *list_;
  }

  // The list as it is now, unchanged for as long as it is held.
  std::shared_ptr<const StationList> snapshot() const { return list_; }

 private:
  std::shared_ptr<StationList> list_;
};
